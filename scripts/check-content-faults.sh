#!/usr/bin/env bash
# Runs the kivo program with system call faults injected by strace on one model of its content folder and
# checks that each failed call is one line naming the file and the system's reason, then "broken content,
# not starting" and exit 1 (never an abort), and that an interrupted read is retried and the program starts.
#   check-content-faults.sh KIVO CONTENT_FOLDER      (exit 77: strace cannot trace here, the test is skipped)
set -euo pipefail
kivo=${1:?usage: check-content-faults.sh KIVO CONTENT_FOLDER}
content=${2:?usage: check-content-faults.sh KIVO CONTENT_FOLDER}
# shellcheck source=strace-faults.sh
. "$(dirname "$0")/strace-faults.sh"
work=$(mktemp -d /tmp/kivo-content-faults-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
model=$content/models/Brann.glb
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the program for a moment with `strace` options; its exit status is in $status, its errors in $work/err.
run() {
  status=0
  strace -f -o "$work/trace" -P "$model" "$@" "$kivo" --headless --content "$content" --seconds 0.1 \
    >/dev/null 2>"$work/err" || status=$?
  grep -q INJECTED "$work/trace" || fail "$*: nothing was injected"
}

for fault in "openat:error=EIO:Input/output error" "openat:error=EMFILE:Too many open files" \
  "openat:error=EACCES:Permission denied" "%%stat:error=EIO:Input/output error" \
  "read:error=EIO:Input/output error"; do
  inject=${fault%:*}
  reason=${fault##*:}
  run -e trace="${inject%%:*}" -e inject="$inject"
  [ "$status" = 1 ] || fail "$inject: exit $status, not 1"
  grep -qF "$model: $reason" "$work/err" || fail "$inject: no line '$model: $reason' in: $(cat "$work/err")"
  grep -q "broken content, not starting" "$work/err" || fail "$inject: no refusal to start"
done

run -e trace=read -e inject=read:error=EINTR:when=1
[ "$status" = 0 ] || fail "an interrupted read: exit $status: $(cat "$work/err")"

[ "$failures" = 0 ] && echo "every content fault was reported and refused"
exit $((failures > 0))
