#!/usr/bin/env bash
# Builds the compact landmark model's fuzz target with clang's libFuzzer in fuzz-build/ and runs it:
# fuzz-face-model.sh SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz-face-model.sh SECONDS}
out=$root/fuzz-build/face-model
mkdir -p "$out/seeds" "$out/corpus"

# The reader and writer (libdeflate for the checksum) and the cascade the fuzzer fits with (dlib's
# similarity transform, OpenCV's picture type).
sources=("$root/src/platform/face_tracker/compact_landmark_model.cpp"
  "$root/src/platform/face_tracker/compact_landmark_cascade.cpp")
flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -I"$root/src" -isystem /usr/include/opencv4 -fno-omit-frame-pointer)
libs=(-lopencv_core -ldeflate -ldlib -llapack -lblas)

clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$root/fuzz/compact_landmark_model_fuzz.cpp" "${sources[@]}" "${libs[@]}" -o "$out/compact_landmark_model_fuzz"
clang++ "${flags[@]}" "$root/fuzz/compact_landmark_model_seeds.cpp" "${sources[@]}" "${libs[@]}" \
  -o "$out/compact_landmark_model_seeds"
"$out/compact_landmark_model_seeds" "$out/seeds"

# malloc_limit_mb turns an allocation sized from the input beyond the file's own size into a failure.
cd "$out"
exec ./compact_landmark_model_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
  -max_len=16384 -print_final_stats=1 corpus seeds
