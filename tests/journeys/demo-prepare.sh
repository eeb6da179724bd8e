# Before the demo journey: a real collection holding one card, written with the app's own save code, and a
# copy of its bytes to compare with afterwards.
set -euo pipefail
mkdir -p "$XDG_DATA_HOME/kivo"
"$KIVO_SAVE" write "$XDG_DATA_HOME/kivo/save.dat" Kartu_Zephra_1
cp "$XDG_DATA_HOME/kivo/save.dat" "$KIVO_JOURNEY_HOME/real-before.dat"
