#!/usr/bin/env bash
# A short, bounded fuzz run of the save file reader and of the layout loader, part of the test command; each
# full log stays in fuzz-build/smoke-TARGET.log and is shown only when the run fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/fuzz-build"
status=0
for target in save_file layout; do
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
exit $status
