#!/usr/bin/env bash
# Ctrl+C (SIGINT) and SIGTERM in the middle of a run that keeps saving: the program ends between frames with
# 128 + the signal, the save file reads whole with every card it had revealed, and no temporary file is
# left beside it.   stop-signal.sh KIVO KIVO_SAVE
set -euo pipefail
kivo=${1:?usage: stop-signal.sh KIVO KIVO_SAVE}
kivo_save=${2:?usage: stop-signal.sh KIVO KIVO_SAVE}
work=$(mktemp -d /tmp/kivo-stop-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
save=$XDG_DATA_HOME/kivo/save.dat
failures=0

for signal in INT TERM; do
  rm -rf "$work/data" "$work/cache" "$work/config"
  "$kivo" --headless --screen KivoScanMarker --camera demo --seconds 3600 >"$work/out" 2>"$work/err" &
  pid=$!
  # The signal comes after the first reveal, while the run goes on revealing and saving.
  for _ in $(seq 600); do grep -qx 'apa[12]' "$work/err" && break; sleep 0.1; done
  sleep 0.5
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  if [ "$status" != "$expected" ]; then
    echo "FAIL: SIG$signal: exit $status, expected $expected"; cat "$work/err"; failures=$((failures + 1)); continue
  fi
  grep -q "stopped by signal" "$work/err" || { echo "FAIL: SIG$signal: no stop line"; failures=$((failures + 1)); }
  if ! entries=$("$kivo_save" dump "$save"); then
    echo "FAIL: SIG$signal: the save file does not read: $entries"; failures=$((failures + 1)); continue
  fi
  # Every card the run revealed before the signal is in the file.
  # (A reveal logs the marker's name and then "apa1" or "apa2".)
  for name in $(grep -B1 -x 'apa[12]' "$work/err" | grep -E '^(Kartu|Tattoo)_' | sort -u); do
    grep -q "$name" <<<"$entries" || { echo "FAIL: SIG$signal: $name revealed but not saved"; failures=$((failures + 1)); }
  done
  leftovers=$(find "$XDG_DATA_HOME" -name '*.tmp-*')
  [ -z "$leftovers" ] || { echo "FAIL: SIG$signal: left $leftovers"; failures=$((failures + 1)); }
  grep -qE '^(Kartu|Tattoo)_' <<<"$entries" || { echo "FAIL: SIG$signal: nothing revealed before the signal"; failures=$((failures + 1)); }
  echo "SIG$signal: exit $status; the save file holds: $(tr '\n' ' ' <<<"$entries")"
done
exit $failures
