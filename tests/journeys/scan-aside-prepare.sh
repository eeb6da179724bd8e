# Before the journey's starts: two landscape camera pictures of Kartu_Zephra_1 lying on white paper, one
# with the card at the left of the picture (its centre in the part a portrait screen cuts off) and one with
# it in the middle.
set -euo pipefail
print="$KIVO_PRINTS/Kartu_Zephra_1.png"
"$KIVO_PICTURE" place "$print" "$KIVO_JOURNEY_HOME/aside.png" 640x480 110 240 190
"$KIVO_PICTURE" place "$print" "$KIVO_JOURNEY_HOME/middle.png" 640x480 320 240 190
