#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: a normal build and an ASan+UBSan build; then
# checks that every C++ file is formatted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export KIVO_TESTDATA=${KIVO_TESTDATA:-$root/../shared/testdata}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

status=0
run_suite() {
  local dir=$1; shift
  echo "== $dir"
  "$root/scripts/build.sh" "$dir" "$@" || return 1
  ctest --test-dir "$root/$dir" --output-on-failure -j "$jobs" || return 1
}
run_suite build -DKIVO_BUILD_BENCH=ON || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DKIVO_SANITIZE=ON -DKIVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug || status=1
if [ -x "$root/scripts/fuzz-smoke.sh" ]; then
  "$root/scripts/fuzz-smoke.sh" || status=1
fi
"$root/scripts/check-format.sh" || status=1
exit $status
