#!/usr/bin/env bash
# Short, bounded fuzz runs of the save file reader, the layout loader, the content readers (models, sprite
# lists, atlases), the recognition-data reader and the compact landmark model reader, part of the test
# command; each full log stays in fuzz-build/ and is shown only when its run fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/fuzz-build"
status=0
for target in save_file layout content; do
  log=$root/fuzz-build/smoke-$target.log
  echo "== fuzz ($target, ${KIVO_FUZZ_SECONDS:-25} s)"
  if "$root/scripts/fuzz.sh" "$target" "${KIVO_FUZZ_SECONDS:-25}" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
  else
    tail -n 60 "$log"
    echo "fuzz: the $target target failed; the input is in fuzz-build/$target/ (see $log)"
    status=1
  fi
done

# reader_round NAME SCRIPT FOLDER: a shorter round for one of the file readers.
reader_round() {
  local name=$1 script=$2 folder=$3
  local log=$root/fuzz-build/$folder-smoke.log
  echo "== fuzz ($name, ${KIVO_FUZZ_RD_SECONDS:-15} s)"
  if "$root/scripts/$script" "${KIVO_FUZZ_RD_SECONDS:-15}" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
  else
    tail -n 60 "$log"
    echo "fuzz: the $name failed; the input is in fuzz-build/$folder/ (see $log)"
    status=1
  fi
}
reader_round "recognition-data reader" fuzz-recognition-data.sh recognition-data
reader_round "compact landmark model reader" fuzz-face-model.sh face-model
exit $status
