#!/usr/bin/env bash
# Plays every journey of tests/journeys, one at a time, in a real window on a virtual X display (Xvfb), as a
# person would click through each screen, and keeps what the window showed: the journeys' own screenshots
# go to FOLDER/<journey>/ (default FOLDER: build/window-tour), and a picture of the X screen is taken every
# two seconds into FOLDER/x-screen/. Needs a build (./scripts/build.sh build).  window-tour.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/window-tour}
rm -rf "$out"
mkdir -p "$out/x-screen"
display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
watcher=
trap 'kill $watcher "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
(
  n=0
  while sleep 2; do
    n=$((n + 1))
    import -window root "$out/x-screen/$(printf '%04d' "$n").png" 2>/dev/null || true
  done
) &
watcher=$!
status=0
KIVO_JOURNEY_OPTIONS=--window ctest --test-dir "$root/build" -L journeys --output-on-failure -j 1 | tee "$out/ctest.log" ||
  status=1
kill "$watcher" 2>/dev/null || true
cp -r "$root/build/journeys/." "$out/"
echo "window-tour: journeys in a window: $(grep -o '[0-9]* tests failed out of [0-9]*' "$out/ctest.log" || echo '?')"
echo "window-tour: pictures in $out"
exit $status
