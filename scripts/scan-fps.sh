#!/usr/bin/env bash
# Frames per second of a scan screen on the demo feed, headless (tracker, app and drawing, all stepped in
# the frame loop): scan-fps.sh [SCREEN] [SECONDS] [SIZE...]
#   SCREEN   KivoScanMarker (default) or KivoScanTatoo
#   SECONDS  program time measured per run (default 20, at the program's 30 frames a second)
#   SIZE     screen sizes (default 1080x1920 540x960)
# Each size runs on one core (taskset -c 0) and on every core. A run of 1 s is subtracted from each
# measured run, so start-up (content, layouts, recognition data) is not counted. Uses build/kivo; every
# run gets fresh temporary data, cache and configuration folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kivo="$root/build/kivo"
screen=${1:-KivoScanMarker}
seconds=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1080x1920 540x960)
[ -x "$kivo" ] || { echo "scan-fps: no $kivo; build first (scripts/build.sh build)" >&2; exit 2; }
fps=30
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wall-clock seconds of one headless run: wall SIZE SECONDS [taskset prefix...]
wall() {
  local size=$1 secs=$2 home
  shift 2
  home=$(mktemp -d -p "$scratch")
  local start end
  start=$(date +%s.%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
    "$@" "$kivo" --headless --screen "$screen" --camera demo --size "$size" --seconds "$secs" --fps "$fps" \
    >/dev/null 2>"$home/err" || { cat "$home/err" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

echo "$screen on the demo feed, headless, $seconds s of program time at $fps frames a second"
printf '%-10s %-10s %8s %10s\n' size cores fps ms/frame
for size in "${sizes[@]}"; do
  for cores in one all; do
    prefix=()
    [ "$cores" = one ] && prefix=(taskset -c 0)
    base=$(wall "$size" 1 "${prefix[@]}")
    long=$(wall "$size" "$seconds" "${prefix[@]}")
    frames=$(( (seconds - 1) * fps ))
    awk -v size="$size" -v cores="$cores" -v frames="$frames" -v long="$long" -v base="$base" \
      'BEGIN { rate = frames / (long - base); printf "%-10s %-10s %8.1f %10.1f\n", size, cores, rate, 1000 / rate }'
  done
done
