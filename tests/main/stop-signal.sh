#!/usr/bin/env bash
# Ctrl+C (SIGINT) and SIGTERM in the middle of a run that keeps saving: the program ends between frames with
# 128 + the signal, the save file reads whole with every card it had revealed, and no temporary file is
# left beside it.   stop-signal.sh KIVO KIVO_SAVE PRINTS
#
# The camera is a folder of pictures of cards, each held for a few frames, so the run reveals one card
# after another and saves after each; the signal is sent the moment the first reveal is logged. Nothing
# here waits on the clock: every wait is for a line the program writes, with a generous limit that fails
# with what the program said.
set -euo pipefail
kivo=${1:?usage: stop-signal.sh KIVO KIVO_SAVE PRINTS}
kivo_save=${2:?usage: stop-signal.sh KIVO KIVO_SAVE PRINTS}
prints=${3:?usage: stop-signal.sh KIVO KIVO_SAVE PRINTS}
work=$(mktemp -d /tmp/kivo-stop-XXXXXX)
pid=
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
save=$XDG_DATA_HOME/kivo/save.dat
# A loaded two-core machine with the sanitizer build takes its time to start; a healthy run needs seconds.
limit_seconds=${KIVO_WAIT_LIMIT:-600}
failures=0

mkdir "$work/feed"
n=0
for card in Kartu_Brann_1 Kartu_Zephra_1 Kartu_Vesper_2 Kartu_Orvel_1 Kartu_Nokta_1 Kartu_Heliora_1; do
  for frame in $(seq -w 1 20); do
    ln -s "$prints/$card.png" "$work/feed/$(printf %02d $n)-$frame.png"
  done
  n=$((n + 1))
done

# Waits until the file holds a whole line matching the pattern, or the process has ended, or the limit.
wait_for_line() {
  local pattern=$1 file=$2 start=$SECONDS
  until grep -qx "$pattern" "$file"; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended before logging '$pattern'"; return 1; fi
    if ((SECONDS - start > limit_seconds)); then echo "no '$pattern' within ${limit_seconds} s"; return 1; fi
    sleep 0.05
  done
}

for signal in INT TERM; do
  # The last round's output goes first: a background start opens its files a moment after this script
  # goes on, and a look at the old ones would find the last round's reveal.
  rm -rf "$work/data" "$work/cache" "$work/config" "$work/out" "$work/err"
  touch "$work/out" "$work/err"
  "$kivo" --headless --screen KivoScanMarker --camera "folder:$work/feed" --seconds 3600 >"$work/out" 2>"$work/err" &
  pid=$!
  if ! why=$(wait_for_line 'apa1' "$work/err"); then
    echo "FAIL: SIG$signal: $why; the program said:"; tail -n 40 "$work/err"; failures=$((failures + 1))
    kill -KILL "$pid" 2>/dev/null || true; wait "$pid" || true; pid=; continue
  fi
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=
  expected=$((128 + $(kill -l "$signal")))
  if [ "$status" != "$expected" ]; then
    echo "FAIL: SIG$signal: exit $status, expected $expected"; tail -n 40 "$work/err"; failures=$((failures + 1)); continue
  fi
  grep -q "stopped by signal" "$work/err" || { echo "FAIL: SIG$signal: no stop line"; failures=$((failures + 1)); }
  if ! entries=$("$kivo_save" dump "$save"); then
    echo "FAIL: SIG$signal: the save file does not read: $entries"; failures=$((failures + 1)); continue
  fi
  # Every card the run revealed before it stopped is in the file.
  # (A reveal logs the marker's name, saves, and then logs "apa1" or "apa2".)
  for name in $(grep -B1 -x 'apa[12]' "$work/err" | grep -E '^(Kartu|Tattoo)_' | sort -u); do
    grep -q "$name" <<<"$entries" || { echo "FAIL: SIG$signal: $name revealed but not saved"; failures=$((failures + 1)); }
  done
  leftovers=$(find "$XDG_DATA_HOME" -name '*.tmp-*')
  [ -z "$leftovers" ] || { echo "FAIL: SIG$signal: left $leftovers"; failures=$((failures + 1)); }
  grep -qx 'Kartu_Brann_1' <<<"$entries" || { echo "FAIL: SIG$signal: the first card is not in the file"; failures=$((failures + 1)); }
  echo "SIG$signal: exit $status; the save file holds: $(tr '\n' ' ' <<<"$entries")"
done
exit $failures
