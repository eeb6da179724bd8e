#!/usr/bin/env bash
# The browser journeys: ./scripts/test-web.sh [PAGE_FOLDER] [NAME_PART]
#
# Plays tests/web/journeys.js in headless Chromium (Debian's /usr/bin/chromium, driven by playwright-core from
# npm, installed from tests/web/package-lock.json into a cache outside the tree). Builds the page with
# scripts/web.sh unless PAGE_FOLDER names one, serves it on localhost and gives the browser fake cameras: videos
# made at run time from the generated prints (build/content/prints) and the shared portrait. NAME_PART plays
# only the journeys whose name holds it. Prints a line per journey, then "N passed, N failed"; exits non-zero
# on a failure. Screenshots go into $KIVO_WEB_SHOTS (build/web-journeys/shots).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
page=${1:-}
only=${2:-}
cache=${KIVO_WEB_TEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo/web-tests}
out=$root/build/web-journeys
shots=${KIVO_WEB_SHOTS:-$out/shots}
testdata=${KIVO_TESTDATA:-$root/../shared/testdata}
chromium=${KIVO_CHROMIUM:-/usr/bin/chromium}

for tool in node npm "$chromium"; do
  command -v "$tool" >/dev/null || { echo "test-web.sh: $tool is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
done

# playwright-core, once per lock file.
lock=$(sha256sum tests/web/package-lock.json | cut -c1-16)
modules=$cache/npm-$lock
if [ ! -e "$modules/node_modules/playwright-core/package.json" ]; then
  rm -rf "$modules.part"
  mkdir -p "$modules.part"
  cp tests/web/package.json tests/web/package-lock.json "$modules.part/"
  (cd "$modules.part" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  rm -rf "$modules"
  mv "$modules.part" "$modules"
fi

if [ -z "$page" ]; then
  # Face mode's landmark model is the build's compact one unless KIVO_WEB_FACE_MODEL names another.
  taskset -c 0-11 "$root/scripts/web.sh"
  page=$root/build-web
fi

# The fake cameras come from the native build's picture tool and generated prints.
picture=$root/build/tools/kivo-picture/kivo-picture
save=$root/build/tools/kivo-save/kivo-save
prints=$root/build/content/prints
if [ ! -x "$picture" ] || [ ! -x "$save" ] || [ ! -e "$prints/Kartu_Zephra_1.png" ]; then
  [ -e build/build.ninja ] || "$root/scripts/build.sh" build >/dev/null
  taskset -c 0-11 cmake --build build --target kivo-picture kivo-save kivo_content \
    -j "${CMAKE_BUILD_PARALLEL_LEVEL:-3}" >/dev/null
fi
portrait=$testdata/faces/astronaut.png
[ -e "$portrait" ] || { echo "test-web.sh: no portrait at $portrait (set KIVO_TESTDATA)" >&2; exit 2; }
fakes=$out/fakes
mkdir -p "$fakes"
# A card lying on white paper in a landscape camera's picture, and the portrait as a front camera.
"$picture" place "$prints/Kartu_Zephra_1.png" "$fakes/card.png" 1280x720 640 360 380
"$picture" y4m "$fakes/card.y4m" 1280x720 1 "$fakes/card.png"
"$picture" y4m "$fakes/portrait.y4m" 512x512 1 "$portrait"
# The collection face mode imports: two of Zephra's tattoos and a card, in the app's own save format.
rm -f "$fakes/face-save.dat"
"$save" write "$fakes/face-save.dat" Tattoo_Zephra_2 Kartu_Zephra_1 Tattoo_Zephra_5 >/dev/null

KIVO_PLAYWRIGHT=$modules/node_modules/playwright-core KIVO_CHROMIUM=$chromium \
  taskset -c 0-11 node tests/web/run.js "$page" "$fakes" "$shots" "$only"
