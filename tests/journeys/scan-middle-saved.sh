# After scan-middle.script: the card in the shown part, on a real camera picture, is in the save file once.
set -euo pipefail
saved=$("$KIVO_SAVE" dump "$XDG_DATA_HOME/kivo/save.dat")
[[ $saved == $'Kartu_Zephra_1\n'entries=1* ]] || { echo "save file: $saved" >&2; exit 1; }
