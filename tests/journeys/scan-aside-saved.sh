# After scan-aside.script: the card the screen did not show was not collected.
set -euo pipefail
saved=$("$KIVO_SAVE" dump "$XDG_DATA_HOME/kivo/save.dat")
[[ $saved == entries=0* ]] || { echo "save file: $saved" >&2; exit 1; }
