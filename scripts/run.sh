#!/usr/bin/env bash
# Sets up the machine, builds Kivo and runs it; arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DKIVO_BUILD_BENCH=OFF
exec "$root/build/kivo" "$@"
