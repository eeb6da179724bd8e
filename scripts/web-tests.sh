#!/usr/bin/env bash
# Builds the tracker's tests on synthetic views as wasm into build-wasm-tests/ and runs them in node:
#   web-tests.sh [gtest options...]     e.g. --gtest_filter='Tracking.Extended*'
# The libraries come from scripts/web-deps.sh (built once per machine), the recognition data and the prints
# from the desktop build in build/ (built first when missing). Compare with the desktop's
# build/tests/kivo_test_platform_print_tracker run with the same options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-wasm-tests
native=$root/build
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cores=${KIVO_WEB_CORES:-0-11}

"$root/scripts/setup-web.sh"
prefixes=$(taskset -c "$cores" "$root/scripts/web-deps.sh")
if [ ! -x "$native/tools/kivo-content/kivo-content" ] || [ ! -e "$native/content/markers/.made" ]; then
  taskset -c "$cores" "$root/scripts/build.sh" build
fi

began=$SECONDS
mkdir -p "$out"
cmake -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
  -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_NATIVE_BUILD="$native" -DKIVO_WEB_TESTS=ON \
  -DCMAKE_FIND_ROOT_PATH="$prefixes" -DCMAKE_CXX_FLAGS=-msimd128 -DCMAKE_C_FLAGS=-msimd128 \
  >"$out/configure.log" 2>&1 || { tail -30 "$out/configure.log"; exit 1; }
taskset -c "$cores" cmake --build "$out" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target kivo_web_test_platform_print_tracker
echo "web-tests: the build took $((SECONDS - began)) s"
began=$SECONDS
status=0
taskset -c "$cores" node --no-experimental-fetch "$out/kivo_web_test_platform_print_tracker.js" "$@" || status=$?
echo "web-tests: the run took $((SECONDS - began)) s"
exit $status
