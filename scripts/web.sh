#!/usr/bin/env bash
# Builds Kivo as a web page into build-web/: web.sh [--serve [PORT]]
#   index.html, kivo_page.js, kivo.js + kivo.wasm (the program), and the content as data packages:
#   kivo-first (every asset but the recognition data and the prints, and the fonts: the first screen),
#   kivo-cards and kivo-tattoos (each scan screen's recognition data, fetched when it opens), with
#   kivo-cards-prints and kivo-tattoos-prints (their prints, for the demo feed only),
#   kivo-face (the face landmark model: KIVO_WEB_FACE_MODEL, or the build's compact one when there is one).
# The libraries come from scripts/web-deps.sh (built once per machine); the content from the desktop build
# in build/ (built first when missing). --serve serves the page on http://localhost:PORT/ (8000).
# KIVO_WEB_FACE_MODEL=FILE packs another face landmark model; KIVO_WEB_LINK_FLAGS=--profiling-funcs keeps the
# functions' names for the console's stack traces.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
native=$root/build
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cores=${KIVO_WEB_CORES:-0-11}

"$root/scripts/setup-web.sh"
began=$SECONDS
prefixes=$(taskset -c "$cores" "$root/scripts/web-deps.sh")
deps_took=$((SECONDS - began))

# emcmake's way, with a node that runs emscripten 3.1.6's programs (see web-deps.sh).
web_cmake=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch")

# The desktop build's content tool and content.
if [ ! -x "$native/tools/kivo-content/kivo-content" ] || [ ! -e "$native/content/markers/.made" ]; then
  taskset -c "$cores" "$root/scripts/build.sh" build
fi
content=$native/content

began=$SECONDS
mkdir -p "$out"
cmake "${web_cmake[@]}" -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_NATIVE_BUILD="$native" \
  -DCMAKE_FIND_ROOT_PATH="$prefixes" \
  -DCMAKE_CXX_FLAGS=-msimd128 -DCMAKE_C_FLAGS=-msimd128 -DCMAKE_EXE_LINKER_FLAGS="${KIVO_WEB_LINK_FLAGS:-}" >"$out/configure.log" 2>&1 ||
  { tail -30 "$out/configure.log"; exit 1; }
taskset -c "$cores" cmake --build "$out" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-6}" --target kivo
build_took=$((SECONDS - began))
cp "$root/src/platform/web/index.html" "$root/src/platform/web/kivo_page.js" "$out/"

# The data packages, each a .data file and the .js that loads it into the program's files.
packager=/usr/share/emscripten/tools/file_packager
pack() {
  local name=$1
  shift
  # The packager's reminder about -sFORCE_FILESYSTEM is kept by cmake/web.cmake already.
  (cd "$out" && "$packager" "kivo-$name.data" --js-output="kivo-$name.js" \
    --no-heap-copy "$@" 2>&1 >/dev/null | { grep -v 'FORCE_FILESYSTEM' || true; } >&2)
}
stage=$out/stage
rm -f "$out"/kivo-*.data "$out"/kivo-*.js
rm -rf "$stage" && mkdir -p "$stage/first" "$stage/cards/markers" "$stage/cards-prints/prints" \
  "$stage/tattoos/markers" "$stage/tattoos-prints/prints"
for f in "$content"/*; do
  case $(basename "$f") in markers | prints | contact-sheet.png) ;; *) cp -a "$f" "$stage/first/" ;; esac
done
for kind in cards:Kartu tattoos:Tattoo; do
  dir=${kind%%:*} prefix=${kind#*:}
  cp "$content/markers/$prefix"_* "$stage/$dir/markers/"
  cp "$content/prints/$prefix"_*.png "$stage/$dir-prints/prints/"
done
# The sprite sheets and the models' pictures in 256 colours: a third of the first screen's bytes.
taskset -c "$cores" "$root/scripts/web-pictures.py" "$stage/first"
# The interface draws with DejaVu Sans and its bold face only.
fonts=/usr/share/fonts/truetype/dejavu
pack first --preload "$stage/first@/content" --preload "$fonts/DejaVuSans.ttf@$fonts/DejaVuSans.ttf" \
  --preload "$fonts/DejaVuSans-Bold.ttf@$fonts/DejaVuSans-Bold.ttf"
# The recognition data apart from the prints, which only the demo feed shows.
for name in cards cards-prints tattoos tattoos-prints; do pack "$name" --preload "$stage/$name@/content"; done
# The face landmark model: one file, packed from the one variable; without it face mode says it has none.
listed='"cards", "cards-prints", "tattoos", "tattoos-prints"' model=null
# By default the compact model the desktop build makes from Debian's (17 MB against 100 MB).
face_model=${KIVO_WEB_FACE_MODEL:-$native/face-model/face-landmarks-68.kflm}
if [ -f "$face_model" ]; then
  KIVO_WEB_FACE_MODEL=$face_model
  model=/content/faces/$(basename "$KIVO_WEB_FACE_MODEL")
  pack face --preload "$KIVO_WEB_FACE_MODEL@$model"
  listed="$listed, \"face\"" model="\"$model\""
fi
echo "{\"packages\": [$listed], \"faceModel\": $model}" >"$out/packages.json"
rm -rf "$stage"

gz() { gzip -9c "$1" | wc -c; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
first=0
for f in index.html kivo_page.js kivo.js kivo.wasm kivo-first.js kivo-first.data; do
  first=$((first + $(gz "$out/$f")))
done
echo "web: the libraries took ${deps_took} s (0 when cached), the program ${build_took} s"
echo "web: the first screen transfers $(mb "$first") gzipped"
for name in cards cards-prints tattoos tattoos-prints face; do
  [ -e "$out/kivo-$name.data" ] || continue
  echo "web: kivo-$name transfers $(mb $(($(gz "$out/kivo-$name.data") + $(gz "$out/kivo-$name.js")))) gzipped"
done
echo "web: the page is $out/index.html"

if [ "${1:-}" = --serve ]; then
  port=${2:-8000}
  echo "web: serving http://localhost:$port/"
  cd "$out" && exec python3 -m http.server "$port" --bind 127.0.0.1
fi
