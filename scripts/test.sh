#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: a normal build and an ASan+UBSan build; then
# checks that every C++ file is formatted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export KIVO_TESTDATA=${KIVO_TESTDATA:-$root/../shared/testdata}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

status=0
# run_suite DIR CTEST_EXCLUDE [cmake options...]
run_suite() {
  local dir=$1 exclude=$2; shift 2
  echo "== $dir"
  "$root/scripts/build.sh" "$dir" "$@" || return 1
  ctest --test-dir "$root/$dir" --output-on-failure -j "$jobs" ${exclude:+-E "$exclude"} || return 1
}
run_suite build "" -DKIVO_BUILD_BENCH=ON || status=1
# The sanitizers play each journey once: the other-language and other-size twins, which take the same code
# paths through other texts and geometry, run in the normal build only (they would add a minute and a half
# on a two-core machine).
twins='^journeys\.(scan_en|scan_continue_en|warning_notes_en|camera_missing_en|face_camera_missing_en|photo_told_en|photo_flow_tall|face_photo_3_4|character_photo_3_4)$'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan "$twins" -DKIVO_SANITIZE=ON -DKIVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug || status=1
if [ -x "$root/scripts/fuzz-smoke.sh" ]; then
  "$root/scripts/fuzz-smoke.sh" || status=1
fi
# The browser journeys build emscripten's libraries from Debian's sources on a machine's first run (about half
# an hour on two cores), so they run here only when asked.
if [ -n "${KIVO_TEST_WEB:-}" ]; then
  "$root/scripts/test-web.sh" || status=1
fi
"$root/scripts/check-format.sh" || status=1
exit $status
