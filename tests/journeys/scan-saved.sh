# After scan-cards.script: the save file holds the two cards and the tattoo, each once, in the order found.
set -euo pipefail
# The demo feed's finds go into the demo collection; the real save file is never made.
[[ ! -e $XDG_DATA_HOME/kivo/save.dat ]] || { echo "a demo run wrote the real save file" >&2; exit 1; }
saved=$("$KIVO_SAVE" dump "$XDG_DATA_HOME/kivo/demo-save.dat")
expected=$'Kartu_Zephra_1\nKartu_Brann_1\nTattoo_Mosswen_3'
[[ $saved == "$expected"$'\n'entries=3* ]] || { echo "save file: $saved" >&2; exit 1; }
