#!/usr/bin/env bash
# Makes the recognition data of every print: make-recognition-data.sh KIVO_MARKER PRINTS_DIR OUT_DIR
# Cards are 63 mm wide, tattoos 50 mm. Fails when a print scores below 75 or two prints are too alike.
set -euo pipefail
tool=$1 prints=$2 out=$3
mkdir -p "$out"
rm -f "$out/.made"

# One print: its data, then its score, which must reach 75.
make_one() {
  local tool=$1 print=$2 out=$3 name width score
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
    return 1
  fi
}
export -f make_one
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
find "$prints" -maxdepth 1 -name '*.png' -print0 | sort -z |
  xargs -0 -P "$jobs" -I{} bash -c 'make_one "$@"' _ "$tool" {} "$out"
"$tool" check-set "$out"
touch "$out/.made"
