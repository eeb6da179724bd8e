#!/usr/bin/env bash
# The program's largest resident memory on each camera screen, headless on the demo cameras for SECONDS of
# program time (default 30), with fresh data folders: memory.sh [SECONDS]. Uses build/kivo and GNU time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for screen in KivoScanMarker KivoScanTatoo KivoFotoKarakter KivoFotoFaceAR; do
  rm -rf "$home"/*
  XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
    /usr/bin/time -f "%M" -o "$home/peak" "$root/build/kivo" --headless --screen "$screen" --camera demo \
    --face-camera demo --seconds "$seconds" >/dev/null 2>&1
  echo "$screen: $(($(cat "$home/peak") / 1024)) MB at most over $seconds s"
done
