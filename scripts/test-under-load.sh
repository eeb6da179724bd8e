#!/usr/bin/env bash
# Runs the test command again and again on two pinned cores while a CPU load shares them, the way a busy
# two-core CI machine runs it:   test-under-load.sh [RUNS] [CORES] [OUT]
#
# RUNS (3) runs of ./scripts/test.sh, each on CORES (0,1) with `taskset`, in one fresh clone of the
# committed HEAD (so the first run builds both build folders from nothing, as CI does, and the later ones
# run every test again on those builds). Beside the suite, stress-ng keeps LOAD_WORKERS (2) workers busy
# LOAD_PERCENT (50) % of the time on the same cores. Each run's whole output goes to OUT/run-N.log and its
# time and result to OUT/summary.txt (the test command's own parallelism follows the pinned cores, since
# nproc counts only those); the script exits non-zero when any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
cores=${2:-0,1}
out=${3:-$root/build/under-load}
workers=${LOAD_WORKERS:-2}
percent=${LOAD_PERCENT:-50}

"$root/scripts/setup.sh"
command -v stress-ng >/dev/null || { echo "test-under-load: stress-ng is missing" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
clone=$(mktemp -d "${TMPDIR:-/tmp}/kivo-under-load.XXXXXX")
load=
trap '[ -z "$load" ] || kill "$load" 2>/dev/null || true; rm -rf "$clone"' EXIT
git clone -q "$root" "$clone/main"
# The clone has no shared/ beside it; the suites read the test photographs from the original's.
export KIVO_TESTDATA=${KIVO_TESTDATA:-$root/../shared/testdata}

stress-ng --cpu "$workers" --cpu-load "$percent" --taskset "$cores" --timeout 0 --quiet &
load=$!
failed=0
echo "commit $(git -C "$clone/main" rev-parse --short HEAD), cores $cores, load $workers x $percent %" >"$out/summary.txt"
for run in $(seq "$runs"); do
  start=$SECONDS
  status=0
  taskset -c "$cores" "$clone/main/scripts/test.sh" >"$out/run-$run.log" 2>&1 || status=$?
  result=passed
  [ "$status" = 0 ] || { result="FAILED (exit $status)"; failed=1; }
  line="run $run: $result in $((SECONDS - start)) s; $(grep -E 'tests passed|tests failed' "$out/run-$run.log" | tr '\n' ';')"
  echo "$line" | tee -a "$out/summary.txt"
done
exit $failed
