#!/usr/bin/env bash
# The kivo program given a camera it cannot use: a FIFO as --camera or --face-camera is refused at once with
# what it is (the run goes on without that camera, and SIGTERM ends it), and a still picture 1 pixel wide is
# one error line naming its size on the scan and the face screen, the run ending normally.
#   camera-sources.sh KIVO
set -uo pipefail
kivo=${1:?usage: camera-sources.sh KIVO}
command -v python3 >/dev/null || { echo "SKIP: python3 makes the test picture"; exit 77; }
work=$(mktemp -d /tmp/kivo-camera-sources-XXXXXX)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkfifo "$work/camera.fifo"
# A PNG 1 pixel wide and 2000 high, grey (the face search shrank it to nothing and threw).
python3 - "$work/thin.png" <<'PY'
import struct, sys, zlib
def chunk(name, data):
    return struct.pack(">I", len(data)) + name + data + struct.pack(">I", zlib.crc32(name + data))
rows = (b"\0" + b"\x80" * 3) * 2000
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 2000, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

# Waits up to 300 s (a loaded two-core machine running the sanitizer build; a healthy run takes a second)
# for a line matching PATTERN in FILE while the run is alive; false (saying what the run wrote) when it
# does not come.
wait_for() {
  local file=$1 pattern=$2 start=$SECONDS
  while ((SECONDS - start < 300)); do
    grep -q -- "$pattern" "$file" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q -- "$pattern" "$file" && return 0
  echo "  waited for '$pattern' in $(basename "$file"); the run wrote:"
  tail -n 5 "$work/err" "$work/out" | sed 's/^/    /'
  return 1
}

# Frames of the run's log so far.
frames() { grep -c '^frame ' "$work/out"; }

# A FIFO as the camera: refused at once as what it is, the run goes on, SIGTERM ends it.
for camera in "--screen KivoScanMarker --camera" "--screen KivoFotoFaceAR --face-camera"; do
  # The last run's output goes first: a background start opens its files a moment after this script goes
  # on, and a look at the old ones would find the last run's lines.
  rm -f "$work/out" "$work/err"
  touch "$work/out" "$work/err"
  # shellcheck disable=SC2086 # the option words on purpose
  "$kivo" --headless --frames $camera "$work/camera.fifo" --seconds 3600 >"$work/out" 2>"$work/err" &
  pid=$!
  if ! wait_for "$work/err" "camera.fifo: not a regular file, folder or camera device (it is a FIFO)"; then
    fail "$camera FIFO: no error line naming the FIFO"
  else
    # The frames go on after the refusal.
    seen=$(frames)
    wait_for "$work/out" "^frame  *$((seen + 2)) " || fail "$camera FIFO: the frames stopped after the refusal"
  fi
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$camera FIFO: still running 30 s after SIGTERM"
    kill -KILL "$pid"
  fi
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 143 ] || fail "$camera FIFO: exit $status after SIGTERM, expected 143"
  grep -q "stopped by signal 15" "$work/err" || fail "$camera FIFO: no stop line"
  echo "$camera FIFO: exit $status; $(grep -m1 'it is a FIFO' "$work/err")"
done

# A still picture 1 pixel wide: one line naming its size, and the run ends normally.
for camera in "--screen KivoScanMarker --camera" "--screen KivoFotoFaceAR --face-camera"; do
  status=0
  # shellcheck disable=SC2086 # the option words on purpose
  timeout -s KILL 600 "$kivo" --headless --frames $camera "still:$work/thin.png" --seconds 1 >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" = 0 ] || fail "$camera 1-pixel still: exit $status, expected 0"
  size_lines=$(grep -c "thin.png: 1x2000 pixels; a camera picture is 16 to 8192 pixels on a side" "$work/err")
  [ "$size_lines" = 1 ] || fail "$camera 1-pixel still: $size_lines lines naming its size, expected 1"
  if grep -q -i "terminate called\|OpenCV(" "$work/err"; then fail "$camera 1-pixel still: an exception got out"; fi
  [ "$(frames)" = 30 ] || fail "$camera 1-pixel still: $(frames) frames, expected 30"
  echo "$camera 1-pixel still: exit $status; $(grep -m1 '1x2000 pixels' "$work/err")"
done
[ "$failures" = 0 ] || tail -n 20 "$work/err"
exit "$failures"
