#!/usr/bin/env bash
# Draws each of the five shipped screens headless at 1080 x 1920 (or SIZE) and writes what it showed after
# two seconds as FOLDER/SCREEN.png (default FOLDER: build/screens): screens.sh [FOLDER] [SIZE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screens}
size=${2:-1080x1920}
mkdir -p "$out"
for screen in KivoMainMenu KivoScanMarker KivoScanTatoo KivoFotoKarakter KivoFotoFaceAR; do
  shots=$(mktemp -d)
  "$root/build/kivo" --headless --size "$size" --screen "$screen" --seconds 2 --screenshot "$shots" >/dev/null
  mv "$shots/end-$screen.png" "$out/$screen.png"
  rm -rf "$shots"
  echo "$out/$screen.png"
done
