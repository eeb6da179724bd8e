# After demo-scan.script: the real save file is byte for byte what it was, and the demo find is in the
# demo collection's own file beside it.
set -euo pipefail
cmp "$XDG_DATA_HOME/kivo/save.dat" "$KIVO_JOURNEY_HOME/real-before.dat" ||
  { echo "the demo run changed the real save file" >&2; exit 1; }
saved=$("$KIVO_SAVE" dump "$XDG_DATA_HOME/kivo/demo-save.dat")
[[ $saved == $'Kartu_Brann_1\n'entries=1* ]] || { echo "demo save file: $saved" >&2; exit 1; }
