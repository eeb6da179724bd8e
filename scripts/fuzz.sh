#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in fuzz-build/ and runs one:
# fuzz.sh save_file|layout|content SECONDS
#   save_file  the save file reader, seeded with files the codec writes
#   layout     the layout loader (parse, build, attach, wake), seeded with the shipped and test layouts
#   content    the model, sprite list and atlas readers, seeded with generated content (build/content, made
#              by the normal build) and damaged copies of it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: fuzz.sh save_file|layout|content SECONDS"
target=${1:?$usage}
seconds=${2:?$usage}
case $target in save_file | layout | content) ;; *) echo "fuzz.sh: no fuzz target '$target'" >&2; exit 2 ;; esac
out=$root/fuzz-build
build=$out/cmake

# The tree's own libraries, built by clang with the fuzzer's instrumentation and ASan + UBSan.
mkdir -p "$out"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON \
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ &&
       cmake --build "$build" --parallel "${KIVO_FUZZ_JOBS:-6}" --target "${target}_fuzz" save_file_seeds content_seeds; } \
     >"$out/build-$target.log" 2>&1; then
  tail -n 40 "$out/build-$target.log"
  echo "fuzz.sh: the fuzz build failed (see $out/build-$target.log)" >&2
  exit 1
fi

# New inputs go to corpus/, which grows across runs; seeds/ is rewritten every time.
work=$out/$target
rm -rf "$work/seeds"
mkdir -p "$work/seeds" "$work/corpus"
cd "$work"
if [ "$target" = save_file ]; then
  "$build/fuzz/save_file_seeds" seeds
  # malloc_limit_mb turns any allocation sized from the input into a reported failure.
  exec "$build/fuzz/save_file_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
    -max_len=8192 -dict="$root/fuzz/save_file.dict" -print_final_stats=1 corpus seeds
fi
if [ "$target" = content ]; then
  "$build/fuzz/content_seeds" "$root/build/content" seeds
  # Inputs are whole models of tens of kilobytes; allocations stay within the readers' caps' scale.
  exec "$build/fuzz/content_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -max_len=131072 -print_final_stats=1 corpus seeds
fi
# The layouts as shipped (as the normal build expands them from content/layouts into build/content/screens,
# when it has been built; the fuzz build makes no content) and written compactly, which the fuzzer mutates
# faster.
python3 - "$root" seeds <<'PY'
import glob, json, os, sys
root, seeds = sys.argv[1], sys.argv[2]
for path in glob.glob(f"{root}/build/content/screens/*.json") + glob.glob(f"{root}/tests/**/*.json", recursive=True):
    name = os.path.relpath(path, root).replace("/", "_")
    text = open(path).read()
    open(f"{seeds}/{name}", "w").write(text)
    open(f"{seeds}/compact_{name}", "w").write(json.dumps(json.loads(text), separators=(",", ":")))
PY
exec "$build/fuzz/layout_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
  -max_len=131072 -dict="$root/fuzz/layout.dict" -print_final_stats=1 corpus seeds
