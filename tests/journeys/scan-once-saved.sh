# After scan-again.script: the card revealed four times over two starts is in the save file once.
set -euo pipefail
saved=$("$KIVO_SAVE" dump "$XDG_DATA_HOME/kivo/save.dat")
[[ $saved == $'Kartu_Zephra_1\n'entries=1* ]] || { echo "save file: $saved" >&2; exit 1; }
