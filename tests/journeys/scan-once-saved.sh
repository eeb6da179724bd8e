# After scan-again.script: the card revealed four times over two starts is in the save file once.
set -euo pipefail
# The demo feed's finds go into the demo collection; the real save file is never made.
[[ ! -e $XDG_DATA_HOME/kivo/save.dat ]] || { echo "a demo run wrote the real save file" >&2; exit 1; }
saved=$("$KIVO_SAVE" dump "$XDG_DATA_HOME/kivo/demo-save.dat")
[[ $saved == $'Kartu_Zephra_1\n'entries=1* ]] || { echo "save file: $saved" >&2; exit 1; }
