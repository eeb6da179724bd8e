#!/usr/bin/env bash
# Two copies of the program on one data folder reveal different cards at the same time. Their first
# saves meet at the save file's lock: this script holds it until both copies say they wait for it, so
# each save runs while the other copy is in the middle of its own. Every card of both ends in the save
# file, and the preferences file keeps the key each copy stored (the interface language of the first, the
# volumes of the second, which the second copy had not read when the first stored its key).
#   two-copies.sh KIVO KIVO_SAVE
set -euo pipefail
kivo=${1:?usage: two-copies.sh KIVO KIVO_SAVE}
kivo_save=${2:?usage: two-copies.sh KIVO KIVO_SAVE}
work=$(mktemp -d /tmp/kivo-two-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
# A first start takes the desktop's language; these runs see the screens' own, whoever runs them.
unset LC_ALL LC_MESSAGES LANG
data=$XDG_DATA_HOME/kivo
# Both copies scan the demo feed, so their finds go to the demo collection.
save=$data/demo-save.dat
preferences=$XDG_CONFIG_HOME/kivo/preferences.json
first_cards=(Kartu_Zephra_1 Kartu_Brann_1 Kartu_Cinder_1)
second_cards=(Kartu_Harrowe_1 Kartu_Quilla_1 Kartu_Orvel_1)
# Generous: a loaded two-core machine starts a copy in seconds, and the demo feed shows a print every 4 s.
limit=240

fail() {
  echo "FAIL: $*"
  for copy in first second; do
    echo "--- the $copy copy's standard error:"
    cat "$work/$copy.err" 2>/dev/null || true
  done
  echo "--- the save file: $("$kivo_save" dump "$save" 2>&1 | tr '\n' ' ')"
  echo "--- preferences: $(cat "$preferences" 2>/dev/null | tr -d '\n ')"
  exit 1
}

# Waits up to $limit seconds for a condition (a command) to hold; fails saying what it waited for.
await() {
  local what=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "after $limit s: $what"
    sleep 0.1
  done
}

saved_all() {
  local entries
  entries=$("$kivo_save" dump "$save" 2>/dev/null) || return 1
  for card in "${first_cards[@]}" "${second_cards[@]}"; do grep -qx "$card" <<<"$entries" || return 1; done
}

mkdir -p "$data"
# A stored, empty collection, so that neither copy saves at start and each one's first save is a reveal's.
"$kivo_save" write "$save"

# The script holds the lock the copies save under (flock on the lock file beside the save file).
exec 9>"$save.lock"
flock -x 9

# The second copy reveals its three cards, goes back to the main menu and stores the music volume (the
# panel's opening and closing take 1.3 s of the program's fixed-step time, as in settings-change.script).
cat >"$work/second.script" <<'EOF'
wait until Canvas/CharacterInformation/Name text "Harrowe" within 120
wait until Canvas/CharacterInformation/Name text "Quilla" within 120
wait until Canvas/CharacterInformation/Name text "Orvel" within 120
tap Canvas/BackButton
wait until Canvas/MainMenu active within 30
tap Canvas/MainMenu/Home/SettingsButton
wait 1.3
slide Canvas/MainMenu/Settings/MusicSlider 0.25
tap Canvas/MainMenu/Settings/BackButton
wait 1.3
expect active Canvas/MainMenu/Home
EOF
"$kivo" --headless --screen KivoScanMarker --camera "demo:$(IFS=,; echo "${second_cards[*]}")" \
  --script "$work/second.script" >"$work/second.out" 2>"$work/second.err" 9>&- &
pids+=($!)
second=$!
# The second copy has read the preferences (none yet) once it plays its first step.
await "the second copy playing its script" grep -qs 'second.script:1:' "$work/second.out"

# The first copy chooses English on this first start, which stores the interface language.
"$kivo" --headless --language en --screen KivoScanMarker --camera "demo:$(IFS=,; echo "${first_cards[*]}")" \
  --seconds 3600 >"$work/first.out" 2>"$work/first.err" 9>&- &
pids+=($!)
first=$!

waiting="waiting for $save.lock, which another process holds"
waits() { grep -qF "$waiting" "$work/$1.err"; }
both_wait() { waits first && waits second; }
await "a copy waiting for the lock to save a reveal" bash -c 'grep -qF "$1" "$2" || grep -qF "$1" "$3"' _ \
  "$waiting" "$work/first.err" "$work/second.err"
# Both copies waiting at once is what this round is for. A copy gives up on the lock after 30 s, so on a
# machine too slow to bring the other copy there within 20 s the lock goes anyway: the saves then merge
# one after the other, which the checks below hold to the same.
held=$SECONDS
until both_wait || ((SECONDS - held >= 20)); do sleep 0.1; done
if both_wait; then
  echo "both copies waited for the lock, each with a reveal to save"
else
  echo "only one copy reached the lock within 20 s; it was let go so that copy would not give up"
fi
flock -u 9
exec 9>&-

await "every card of both copies in the save file" saved_all
status=0
wait "$second" || status=$?
[ "$status" = 0 ] || fail "the second copy's script ended with $status"
kill -s TERM "$first"
status=0
wait "$first" || status=$?
[ "$status" = 143 ] || fail "the first copy ended with $status, not 143 (SIGTERM)"
pids=()

entries=$("$kivo_save" dump "$save") || fail "the save file does not read"
for card in "${first_cards[@]}" "${second_cards[@]}"; do
  [ "$(grep -cx "$card" <<<"$entries")" = 1 ] || fail "$card is not in the save file once"
done
for copy in first second; do
  if grep -E "could not be saved|cannot store" "$work/$copy.err"; then fail "the $copy copy failed to store"; fi
done
grep -qE '"InterfaceLanguage": 1(\.0)?,?$' "$preferences" || fail "the first copy's language is not stored"
grep -qE '"VolumeBGM": 0\.25,?$' "$preferences" || fail "the second copy's music volume is not stored"
echo "both copies' cards saved: $(tr '\n' ' ' <<<"$entries")"
echo "preferences: $(tr -d '\n ' <"$preferences")"
