#!/usr/bin/env bash
# Soaks the scan and face screens under the sanitizer build: soak.sh MINUTES [scan|face|both] [OUT]
# Runs the program headless on the demo feeds, again and again until MINUTES have passed; each run plays a
# script that opens the screens (scan: the card and the tattoo scanner; face: face mode) from the main menu
# one after the other, stays 20 s of program time on each, goes back, three times over, and ends normally
# so the leak checker reports. The program's resident memory is sampled every 5 s into OUT/memory.csv
# (seconds since the start, run, kB) and the frames each run played into OUT/runs.csv; every error line,
# sanitizer report and failed run goes to OUT/errors.txt. Exit 0 when errors.txt stays empty. Builds
# build-asan first when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:?usage: soak.sh MINUTES [scan|face|both] [OUT]}
which=${2:-both}
out=${3:-$root/build-asan/soak}
kivo=$root/build-asan/kivo
if [[ ! -x $kivo ]]; then
  CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-6} \
    "$root/scripts/build.sh" build-asan -DKIVO_SANITIZE=ON -DKIVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
fi
mkdir -p "$out"
home=$(mktemp -d "${TMPDIR:-/tmp}/kivo-soak.XXXXXX")
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
export XDG_PICTURES_DIR=$home/pictures
mkdir -p "$XDG_PICTURES_DIR"

# One visit: from the main menu into a screen, 20 s there, and back with the screen's back button.
visit() {  # BUTTON BACK-BUTTON
  printf 'wait until Canvas/MainMenu active within 5\ntap Canvas/MainMenu/Home/%s\nwait 20\ntap %s\n' "$1" "$2"
}
script=$home/soak.script
{
  echo "wait until Canvas/MainMenu active within 5"
  for _ in 1 2 3; do
    [[ $which == face ]] || visit ScanCardButton Canvas/BackButton
    [[ $which == face ]] || visit ScanTattooButton Canvas/BackButton
    [[ $which == scan ]] || visit FaceButton Canvas/Controls/BackButton
  done
  echo "wait until Canvas/MainMenu active within 5"
  echo "expect no errors"
} >"$script"

echo "seconds,run,rss_kb" >"$out/memory.csv"
echo "run,frames,program_seconds,status" >"$out/runs.csv"
: >"$out/errors.txt"
start=$SECONDS
run=0
while (( SECONDS - start < minutes * 60 )); do
  run=$((run + 1))
  "$kivo" --headless --face-camera demo --camera demo --script "$script" >"$out/run-$run.log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n $rss ]] && echo "$((SECONDS - start)),$run,$rss" >>"$out/memory.csv"
    sleep 5
  done
  status=0
  wait "$pid" || status=$?
  grep -E '^error:|ERROR: |runtime error|LeakSanitizer' "$out/run-$run.log" | sed "s/^/run $run: /" \
    >>"$out/errors.txt" || true
  (( status == 0 )) || echo "run $run: exit status $status" >>"$out/errors.txt"
  played=$(sed -n 's/.*: every step passed, \([0-9]*\) frames, \([0-9.]*\) s$/\1,\2/p' "$out/run-$run.log")
  echo "$run,${played:-,},$status" >>"$out/runs.csv"
  (( status != 0 )) || [[ -s $out/errors.txt ]] || rm -f "$out/run-$run.log"
done
echo "soak: $run runs in $(( (SECONDS - start) / 60 )) min; memory in $out/memory.csv"
awk -F, 'NR > 1 { frames += $2 } END { printf "frames played: %d\n", frames }' "$out/runs.csv"
awk -F, 'NR > 1 { if (!($2 in first)) first[$2] = $3; last[$2] = $3; if ($3 > peak) peak = $3 }
         END { for (r in first) printf "run %s: %d kB first, %d kB last\n", r, first[r], last[r];
               printf "peak %d kB\n", peak }' "$out/memory.csv" | sort -V
if [[ -s $out/errors.txt ]]; then
  echo "soak: errors (see $out/errors.txt):"; head -20 "$out/errors.txt"; exit 1
fi
echo "soak: no error line"
