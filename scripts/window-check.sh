#!/usr/bin/env bash
# Opens kivo in a window on a virtual X display (Xvfb), clicks the main menu's collection button with
# xdotool and checks, in the window's own pixels and in the program's report, that the collection panel
# came up. Writes before.png and after.png (the window as the X server shows it) and the run's log into
# FOLDER (default: window-check/ in the build folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/window-check}
mkdir -p "$out"
display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The program's own frame lines say when the splash is over and when the panel came up: the window's time
# follows the clock, but how soon a loaded machine gets there is not known.
"$root/build/kivo" --window --frames --seconds 120 --screenshot "$out/screens" >"$out/kivo.log" 2>&1 &
kivo=$!
trap 'kill "$kivo" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
wait_for() {
  for _ in $(seq 600); do
    grep -q "$1" "$out/kivo.log" && return 0
    kill -0 "$kivo" 2>/dev/null || break
    sleep 0.1
  done
  echo "window-check: no '$1' within 60 s; the program's last lines:"; tail -n 5 "$out/kivo.log"; exit 1
}
window=$(xdotool search --sync --onlyvisible --name '^Kivo ' | head -1)
wait_for "visible: MainMenu, Home"
eval "$(xdotool getwindowgeometry --shell "$window")"
width=$WIDTH
height=$HEIGHT
# The collection button's centre: the middle of the window, 1400 of the layout's 1920 units from the top.
x=$((width / 2))
y=$((height * 1400 / 1920))
import -window "$window" "$out/before.png"
xdotool mousemove --window "$window" "$x" "$y" click 1
wait_for "visible: MainMenu, Collection"  # after the interval panel
import -window "$window" "$out/after.png"
kill -TERM "$kivo"
status=0
wait "$kivo" || status=$?
[ "$status" = 143 ] || { echo "window-check: kivo exited with $status on SIGTERM"; exit 1; }

pixel() { convert "$1" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$x+$y" info:; }
before=$(pixel "$out/before.png")
after=$(pixel "$out/after.png")
echo "window ${width}x${height}; at ($x, $y) the window showed $before before the click and $after after it"
[ "$before" != "$after" ] || { echo "window-check: the window's pixels did not change"; exit 1; }
echo "window-check: the click opened the collection panel; pictures in $out"
