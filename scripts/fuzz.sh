#!/usr/bin/env bash
# Builds the save file fuzz target with clang's libFuzzer in fuzz-build/ and runs it: fuzz.sh SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz.sh SECONDS}
out=$root/fuzz-build
mkdir -p "$out/seeds" "$out/corpus"

# Only the codec and its JSON copy: the target needs nothing else of the tree.
sources=("$root/src/collection/nrbf_codec.cpp" "$root/src/collection/player_data_json.cpp")
flags=(-std=c++20 -O1 -g -Wall -Wextra -Werror -I"$root/src" -fno-omit-frame-pointer)

clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$root/fuzz/save_file_fuzz.cpp" "${sources[@]}" -o "$out/save_file_fuzz"
clang++ "${flags[@]}" "$root/fuzz/save_file_seeds.cpp" "${sources[@]}" -o "$out/save_file_seeds"
"$out/save_file_seeds" "$out/seeds"

# New inputs go to corpus/, which grows across runs; seeds/ is rewritten from the codec every time.
# malloc_limit_mb turns any allocation sized from the input into a reported failure.
cd "$out"
exec ./save_file_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
  -max_len=8192 -dict="$root/fuzz/save_file.dict" -print_final_stats=1 corpus seeds
