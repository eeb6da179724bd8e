#!/usr/bin/env bash
# Draws each of the five shipped screens headless at 1080 x 1920 (or SIZE) on the demo cameras and writes
# what it showed as FOLDER/SCREEN.png (default FOLDER: build/screens): the main menu after its splash, each
# scanner once a character stands on a print, the photo and face screens once their cameras run. The
# README shows these pictures.  screens.sh [FOLDER] [SIZE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screens}
size=${2:-1080x1920}
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
# A first start takes the desktop's language; these runs see the screens' own, whoever runs them.
unset LC_ALL LC_MESSAGES LANG
for shot in KivoMainMenu:3 KivoScanMarker:10 KivoScanTatoo:7 KivoFotoKarakter:2 KivoFotoFaceAR:5; do
  screen=${shot%:*}
  shots=$(mktemp -d)
  "$root/build/kivo" --headless --size "$size" --screen "$screen" --camera demo --face-camera demo \
    --seconds "${shot#*:}" --screenshot "$shots" >/dev/null 2>&1
  mv "$shots/end-$screen.png" "$out/$screen.png"
  rm -rf "$shots"
  echo "$out/$screen.png"
done
