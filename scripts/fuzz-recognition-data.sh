#!/usr/bin/env bash
# Builds the recognition-data fuzz target with clang's libFuzzer in fuzz-build/ and runs it:
# fuzz-recognition-data.sh SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz-recognition-data.sh SECONDS}
out=$root/fuzz-build/recognition-data
mkdir -p "$out/seeds" "$out/corpus"

# The reader and writer with the file reads and writes they go through: OpenCV's core for its picture
# type and libdeflate for the checksum.
sources=("$root/src/platform/print_tracker/recognition_data.cpp" "$root/src/platform/desktop/desktop_file_system.cpp"
  "$root/src/platform/desktop/regular_file.cpp" "$root/src/host/services/debug_log.cpp")
flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -I"$root/src" -isystem /usr/include/opencv4 -fno-omit-frame-pointer)
libs=(-lopencv_core -ldeflate)

clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$root/fuzz/recognition_data_fuzz.cpp" "${sources[@]}" "${libs[@]}" -o "$out/recognition_data_fuzz"
clang++ "${flags[@]}" "$root/fuzz/recognition_data_seeds.cpp" "${sources[@]}" "${libs[@]}" -o "$out/recognition_data_seeds"
"$out/recognition_data_seeds" "$out/seeds"

# malloc_limit_mb turns an allocation sized from the input beyond the file's own size into a failure.
cd "$out"
exec ./recognition_data_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
  -max_len=16384 -print_final_stats=1 corpus seeds
