#!/usr/bin/env bash
# A short, bounded fuzz run of the save file reader, part of the test command; the full log stays in
# fuzz-build/smoke.log and is shown only when the run fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/fuzz-build"
log=$root/fuzz-build/smoke.log
echo "== fuzz (save file reader, ${KIVO_FUZZ_SECONDS:-25} s)"
if "$root/scripts/fuzz.sh" "${KIVO_FUZZ_SECONDS:-25}" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
else
  tail -n 60 "$log"
  echo "fuzz: the save file reader failed; the input is in fuzz-build/ (see $log)"
  exit 1
fi
