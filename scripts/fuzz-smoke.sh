#!/usr/bin/env bash
# Short, bounded fuzz runs of the save file reader and the recognition-data reader, part of the test
# command; the full logs stay in fuzz-build/ and are shown only when a run fails.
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

# The recognition-data reader, a shorter round.
log=$root/fuzz-build/recognition-data-smoke.log
echo "== fuzz (recognition-data reader, ${KIVO_FUZZ_RD_SECONDS:-15} s)"
if "$root/scripts/fuzz-recognition-data.sh" "${KIVO_FUZZ_RD_SECONDS:-15}" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
else
  tail -n 60 "$log"
  echo "fuzz: the recognition-data reader failed; the input is in fuzz-build/recognition-data/ (see $log)"
  exit 1
fi
