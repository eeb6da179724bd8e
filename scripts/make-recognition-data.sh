#!/usr/bin/env bash
# Makes the recognition data of every print: make-recognition-data.sh KIVO_MARKER PRINTS_DIR OUT_DIR
# Cards are 63 mm wide, tattoos 50 mm. Fails when a print scores below 75 or two prints are too alike.
set -euo pipefail
tool=$1 prints=$2 out=$3
mkdir -p "$out"
status=0
for print in "$prints"/*.png; do
  name=$(basename "$print" .png)
  case "$name" in
    Kartu_*) width=0.063 ;;
    *) width=0.050 ;;
  esac
  "$tool" build "$print" --name "$name" --width "$width" -o "$out/$name.kvrd" >/dev/null
  score=$("$tool" score "$out/$name.kvrd" | awk '/^score/ {print $2}')
  if [ "$score" -lt 75 ]; then
    echo "make-recognition-data: $name scores $score, below 75:" >&2
    "$tool" score "$out/$name.kvrd" >&2
    status=1
  fi
done
"$tool" check-set "$out" || status=1
[ $status -eq 0 ] && touch "$out/.made"
exit $status
