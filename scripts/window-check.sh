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

"$root/build/kivo" --window --seconds 6 --screenshot "$out/screens" >"$out/kivo.log" 2>&1 &
kivo=$!
window=$(xdotool search --sync --onlyvisible --name '^Kivo$' | head -1)
sleep 2.5  # past the splash
eval "$(xdotool getwindowgeometry --shell "$window")"
width=$WIDTH
height=$HEIGHT
# The collection button's centre: the middle of the window, 1400 of the layout's 1920 units from the top.
x=$((width / 2))
y=$((height * 1400 / 1920))
import -window "$window" "$out/before.png"
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep 2  # the interval panel, then the collection panel
import -window "$window" "$out/after.png"
wait "$kivo"

pixel() { convert "$1" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$x+$y" info:; }
before=$(pixel "$out/before.png")
after=$(pixel "$out/after.png")
echo "window ${width}x${height}; at ($x, $y) the window showed $before before the click and $after after it"
grep -q "visible: MainMenu, Collection" "$out/kivo.log" || { echo "window-check: the collection panel never showed"; exit 1; }
[ "$before" != "$after" ] || { echo "window-check: the window's pixels did not change"; exit 1; }
echo "window-check: the click opened the collection panel; pictures in $out"
