#!/usr/bin/env bash
# Builds and runs every benchmark (or those matching a filter): bench.sh [FILTER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# A folder of its own: the everyday build/ keeps its build type and options.
"$root/scripts/build.sh" build-bench -DKIVO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
for b in "$root"/build-bench/bench/kivo_bench_*; do
  echo "== $(basename "$b")"
  taskset -c 0 "$b" --benchmark_filter="${1:-.}"
done
