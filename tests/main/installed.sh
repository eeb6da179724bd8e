#!/usr/bin/env bash
# The installed program on its own: installs the build into a temporary prefix, moves that tree to another
# prefix and runs `kivo --version` and a 2-second headless run from there, with an environment and a
# program that name nothing of the build tree; the menu entry, icons, metainfo and man page are in place.
#   installed.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: installed.sh BUILD_FOLDER}
work=$(mktemp -d /tmp/kivo-installed-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/out "$work"/err; do [ -s "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }; done
  exit 1
}

cmake --install "$build" --prefix "$work/first" --strip >"$work/install.log" || fail "cmake --install: $(tail -3 "$work/install.log")"
mv "$work/first" "$work/moved"
prefix=$work/moved
for f in bin/kivo bin/kivo-save share/applications/app.kivo.Kivo.desktop share/metainfo/app.kivo.Kivo.metainfo.xml \
  share/man/man1/kivo.1 share/icons/hicolor/48x48/apps/app.kivo.Kivo.png share/icons/hicolor/256x256/apps/app.kivo.Kivo.png \
  share/kivo/content/manifest.json share/kivo/content/screens/KivoMainMenu.json; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
if grep -c -F "$build/content" "$prefix/bin/kivo" >/dev/null; then fail "the program names the build tree's content"; fi
if find "$prefix" -name '.*' | grep -q .; then fail "build stamps installed: $(find "$prefix" -name '.*' | head -3)"; fi

# A clean environment: no KIVO_CONTENT, a fresh home, started from elsewhere than the build.
run() {
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 "$prefix/bin/kivo" "$@" \
    >"$work/out" 2>"$work/err")
}
run --version || fail "kivo --version exited with $?"
version=$(cat "$work/out")
[[ $version =~ ^kivo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "kivo --version said '$version'"
run --headless --seconds 2 --frames || fail "the 2-second headless run exited with $?"
last=$(tail -n 1 "$work/out")
[[ $last == "frame   60  t=2.000  KivoMainMenu  visible: MainMenu, Home" ]] || fail "the last frame: '$last'"
[ -f "$work/home/.config/kivo/preferences.json" ] || [ -d "$work/home/.config/kivo" ] ||
  fail "no configuration folder in the home"
echo "$version, moved from $work/first to $prefix: 60 frames in 2 s headless, ending on '$last'"
