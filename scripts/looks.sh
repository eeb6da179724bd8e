#!/usr/bin/env bash
# Draws every screen and its panels and pop-ups headless, as a user reaches them (the scripts in
# scripts/looks/), and writes them as PNGs into FOLDER/SIZE/ (default FOLDER: build/looks), at 1080 x 1920
# and 540 x 960 or at the sizes given: looks.sh [FOLDER] [SIZE...]; four samples a pixel, as on a GPU.
# A script that cannot go on (a step fails) keeps the pictures it wrote, is named, and the others still run.
# The cards script runs twice, the demo feed showing every character's first card seen 45 degrees off its
# normal (card-above-*) and 65 degrees off it, nearly level with the character (card-front-*).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/looks}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1080x1920 540x960)
home=$(mktemp -d "${TMPDIR:-/tmp}/kivo-looks.XXXXXX")
trap 'rm -rf "$home"' EXIT
failed=0
for size in "${sizes[@]}"; do
  export SHOTS=$out/$size
  mkdir -p "$SHOTS"
  cards=demo:Kartu_Zephra_1,Kartu_Mosswen_1,Kartu_ToffaBun_1,Kartu_Vesper_1,Kartu_Opalia_1,Kartu_Orvel_1
  cards=$cards,Kartu_Cinder_1,Kartu_WispBlaze_1,Kartu_Quilla_1,Kartu_Harrowe_1,Kartu_Brann_1,Kartu_Solenne_1
  cards=$cards,Kartu_Nokta_1,Kartu_Heliora_1
  for run in "menu KivoMainMenu" "scan KivoScanMarker" "scan KivoScanTatoo" "photo KivoFotoKarakter" \
             "face KivoFotoFaceAR" "face-drawer KivoFotoFaceAR" "cards KivoMainMenu $cards,pitch=45 above" \
             "cards KivoMainMenu $cards,pitch=65 front"; do
    read -r script screen camera view <<<"$run"
    export VIEW=${view:-}
    # Every start is a first start: fresh data, cache, configuration and pictures folders.
    rm -rf "$home"/*
    export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
    export XDG_PICTURES_DIR=$home/pictures SCREEN=$screen
    # A first start takes the desktop's language; these pictures show the screens' own.
    unset LC_ALL LC_MESSAGES LANG
    mkdir -p "$XDG_PICTURES_DIR"
    if ! "$root/build/kivo" --headless --size "$size" --samples 4 --screen "$screen" ${camera:+--camera "$camera"} \
        --script "$root/scripts/looks/$script.script" >"$home/log" 2>&1; then
      echo "looks: $screen at $size: $(tail -1 "$home/log")" >&2
      failed=1
    fi
  done
  ls "$SHOTS"/*.png
done
exit $failed
