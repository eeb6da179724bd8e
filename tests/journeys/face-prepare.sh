# Before the face journey's starts: a save file holding two face tattoos and a card, written with the
# app's own save code, and a face sequence whose mouth opens, made from the shared portrait.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$XDG_DATA_HOME/kivo"
"$KIVO_SAVE" write "$XDG_DATA_HOME/kivo/save.dat" Tattoo_Zephra_2 Kartu_Zephra_1 Tattoo_Zephra_5
"$KIVO_PICTURE" mouth-open "$here/../../content/faces/astronaut.png" "$KIVO_JOURNEY_HOME/mouth-opens" 8
