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

# The recognition-data reader, a shorter round.
log=$root/fuzz-build/recognition-data-smoke.log
echo "== fuzz (recognition-data reader, ${KIVO_FUZZ_RD_SECONDS:-15} s)"
if "$root/scripts/fuzz-recognition-data.sh" "${KIVO_FUZZ_RD_SECONDS:-15}" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
else
  tail -n 60 "$log"
  echo "fuzz: the recognition-data reader failed; the input is in fuzz-build/recognition-data/ (see $log)"
  status=1
fi

# The compact landmark model's reader, as short.
log=$root/fuzz-build/face-model-smoke.log
echo "== fuzz (compact landmark model reader, ${KIVO_FUZZ_RD_SECONDS:-15} s)"
if "$root/scripts/fuzz-face-model.sh" "${KIVO_FUZZ_RD_SECONDS:-15}" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
else
  tail -n 60 "$log"
  echo "fuzz: the compact landmark model reader failed; the input is in fuzz-build/face-model/ (see $log)"
  status=1
fi
exit $status
