#!/usr/bin/env bash
# Runs the kivo program on a real data folder with system call faults injected by strace on the save file
# and its folder, and checks that no fault at start loses the collection: a failed look-up, open or read
# leaves the file and its entries whole and says why; an interrupted call that is retried loads and saves
# normally; a folder sync that fails after the new file is in place is a warning; a mkdir refused where the
# folder exists is no error; a killed save's leftover goes.
#   check-fault-injection.sh KIVO KIVO_SAVE      (exit 77: strace cannot trace here, the test is skipped)
set -euo pipefail
kivo=${1:?usage: check-fault-injection.sh KIVO KIVO_SAVE}
kivo_save=${2:?usage: check-fault-injection.sh KIVO KIVO_SAVE}
# shellcheck source=strace-faults.sh
. "$(dirname "$0")/strace-faults.sh"

work=$(mktemp -d /tmp/kivo-faults-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
folder=$XDG_DATA_HOME/kivo
save=$folder/save.dat
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The program's camera is no demo feed (and the main menu never opens it), so the collection it loads and
# saves is the real save file.
real_camera=(--camera still:unused.png)

# Runs the program for a moment with `strace` options; its standard error is in $work/err.
run() {
  strace -f -o "$work/trace" "$@" "$kivo" "${real_camera[@]}" --seconds 0.1 >/dev/null 2>"$work/err" ||
    fail "kivo exited with $? under $*"
}

# A three-entry collection at the save path; its bytes are kept to compare with.
stored() {
  rm -rf "$folder"
  mkdir -p "$folder"
  "$kivo_save" write "$save" Kartu_Zephra_1 Kartu_Brann_1 Tattoo_Mosswen_1
  cp "$save" "$work/stored"
}

whole() {
  if ! cmp -s "$save" "$work/stored"; then
    fail "$1: the save file changed"
  elif [ "$("$kivo_save" dump "$save" | tail -n 1)" != "entries=3 capacity=4 version=3" ]; then
    fail "$1: the entries are not whole"
  fi
}

# Every call of the kind fails, each time: the file is no first run and is not replaced.
for fault in \
  "%%stat:error=EIO" "%%stat:error=EACCES" "%%stat:error=ESTALE" "%%stat:error=ENOMEM" \
  "openat:error=EIO" "openat:error=EACCES" "openat:error=ENOMEM" "openat:error=EMFILE" \
  "read:error=EIO" "read:error=ENOMEM"; do
  stored
  run -P "$save" -e trace="${fault%%:*}" -e inject="$fault"
  whole "$fault"
  grep -q "the collection could not be read" "$work/err" || fail "$fault: no error line"
  grep -q INJECTED "$work/trace" || fail "$fault: nothing was injected"
done

# An interrupted call is tried again and the collection loads.
for fault in "%%stat:error=EINTR:when=1" "openat:error=EINTR:when=1" "read:error=EINTR:when=1"; do
  stored
  run -P "$save" -e trace="${fault%%:*}" -e inject="$fault"
  whole "$fault"
  if grep -q "could not be read" "$work/err"; then fail "$fault: the retried call was reported as failed"; fi
  grep -q INJECTED "$work/trace" || fail "$fault: nothing was injected"
done

# First run: the empty collection is written; its folder's sync fails after the rename.
rm -rf "$folder"
mkdir -p "$folder"
run -P "$folder" -e trace=fsync -e inject=fsync:error=EIO
[ "$(stat -c %s "$save" 2>/dev/null)" = 455 ] || fail "folder sync: the first save is not in place"
grep -q "may not survive a power cut" "$work/err" || fail "folder sync: no warning"
if grep -q "could not be saved" "$work/err"; then fail "folder sync: the save was reported as failed"; fi

# First run again, with one interruption in the save's lock, file sync, rename or folder sync (the second
# fsync): each is tried again, and the save is neither reported as failed nor warned about.
for fault in "flock:error=EINTR:when=1" "fsync:error=EINTR:when=1" "rename:error=EINTR:when=1" \
  "fsync:error=EINTR:when=2"; do
  rm -rf "$folder"
  mkdir -p "$folder"
  run -e trace="${fault%%:*}" -e inject="$fault"
  [ "$(stat -c %s "$save" 2>/dev/null)" = 455 ] || fail "$fault: the first save is not in place"
  if grep -qE "could not be saved|may not survive" "$work/err"; then fail "$fault: the retried call was reported"; fi
  grep -q INJECTED "$work/trace" || fail "$fault: nothing was injected"
done

# A sandbox refuses mkdir with EACCES even where the folder exists: the folders are there, so the start
# and the first save go on without a word about them.
rm -rf "$folder"
mkdir -p "$folder" "$XDG_CACHE_HOME/kivo"
run -e trace=mkdir,mkdirat -e inject=mkdir,mkdirat:error=EACCES
[ "$(stat -c %s "$save" 2>/dev/null)" = 455 ] || fail "mkdir EACCES: the first save is not in place"
if grep -q "cannot create the folder" "$work/err"; then fail "mkdir EACCES: a folder that exists was reported"; fi
grep -q INJECTED "$work/trace" || fail "mkdir EACCES: nothing was injected"

# A save killed before its rename left a temporary; the next start removes it and keeps the collection.
stored
sh -c 'exit 0' &
gone=$!
wait $gone
touch "$save.tmp-$gone-1"
"$kivo" "${real_camera[@]}" --seconds 0.1 >/dev/null 2>"$work/err" || fail "kivo exited with $? after a killed save"
[ -e "$save.tmp-$gone-1" ] && fail "the stale temporary is still there"
whole "stale temporary"

if [ $failures -ne 0 ]; then
  echo "$failures fault injection check(s) failed"
  exit 1
fi
echo "fault injection: every check passed"
