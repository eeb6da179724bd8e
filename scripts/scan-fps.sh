#!/usr/bin/env bash
# Frames per second of a screen on the demo feeds, headless, with the meshes' scale chosen from the
# frame times (auto) and at full size (1): scan-fps.sh [SCREEN] [SECONDS] [SIZE...]
#   SCREEN   KivoScanMarker (default), KivoScanTatoo, or a face screen (KivoFotoFaceAR, KivoFotoKarakter;
#            scripts/face-fps.sh runs those)
#   SECONDS  program time measured per run (default 20, at the program's 30 frames a second)
#   SIZE     screen sizes (default 1080x1920 540x960)
# Runs on the cores in $CORES (default 12,13: two cores; taskset's list form), at the scales in $SCALES
# (default "auto 1"; a fixed scale such as 0.5 draws the meshes at that scale throughout). Each line is the program's
# own account (KIVO_FRAME_TIMES) of the frames after its first ten: the frame rate, the scale the meshes
# ended at, and a frame's split into the renderer, the scan tracker's feed and tracking (on its
# worker, beside the frame loop) and the frame loop's wait for them, the face tracker and device cameras on
# the frame loop, and the app. Uses build/kivo, or the program $KIVO names (inside a build folder, beside
# its content); every run gets fresh temporary data, cache and configuration folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kivo=${KIVO:-"$root/build/kivo"}
screen=${1:-KivoScanMarker}
seconds=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1080x1920 540x960)
cores=${CORES:-12,13}
[ -x "$kivo" ] || { echo "scan-fps: no $kivo; build first (scripts/build.sh build)" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The program's frame-times line of one headless run: report SIZE SCALE
report() {
  local home
  home=$(mktemp -d -p "$scratch")
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
    KIVO_FRAME_TIMES=1 KIVO_DRAW_SCALE=$2 taskset -c "$cores" "$kivo" --headless --screen "$screen" \
    --camera demo --face-camera demo --size "$1" --seconds "$seconds" >/dev/null 2>"$home/err" ||
    { cat "$home/err" >&2; exit 1; }
  grep '^kivo: frame times' "$home/err" || { echo "scan-fps: no frame times from kivo:" >&2; cat "$home/err" >&2; exit 1; }
}

echo "$screen on the demo feeds, headless, $seconds s of program time at 30 frames a second, cores $cores"
printf '%-10s %-5s %6s %6s %6s %9s %6s %8s %6s %6s %6s\n' size scale fps ended ms/fr renderer feed tracking wait face app
for size in "${sizes[@]}"; do
  for scale in ${SCALES:-auto 1}; do
    report "$size" "$scale" | SIZE=$size SCALE=$scale perl -ne '
      my ($ms, $fps) = /: ([0-9.]+) ms a frame \(([0-9.]+) fps\)/;
      my ($renderer) = /renderer ([0-9.]+) ms/;
      my ($wait) = /scan tracker ([0-9.]+) ms on the frame loop/;
      my ($feed, $tracking) = /\(feed ([0-9.]+), tracking ([0-9.]+)/;
      my ($face, $app) = /cameras ([0-9.]+) ms, app (-?[0-9.]+) ms/;
      my ($ended) = /([0-9.]+) at the end/;
      printf "%-10s %-5s %6s %6s %6s %9s %6s %8s %6s %6s %6s\n",
        $ENV{SIZE}, $ENV{SCALE}, $fps, $ended, $ms, $renderer, $feed, $tracking, $wait, $face, $app;'
  done
done
