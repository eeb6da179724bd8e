#!/usr/bin/env bash
# Plays a journey through the kivo program: run.sh KIVO [OPTIONS...] SCRIPT [[OPTIONS...] SCRIPT...]
# Each SCRIPT (a file ending in .script) is one start of the program, with the kivo options written just
# before it (--screen NAME, --language en, ...). The starts share one fresh data, cache, configuration and
# pictures folder, so a later start sees what an earlier one stored; it is removed afterwards. Screenshots
# go to $KIVO_SHOTS, a folder kept for a person to open. A FILE ending in .sh is a check or a preparation
# played with bash at its place in the sequence, in the same folders (the tools the test command names in
# its environment, such as $KIVO_PICTURE and $KIVO_SAVE, are there); $KIVO_JOURNEY_HOME is the journey's own
# folder, and an option word may name it as @home@ (--face-camera folder:@home@/faces). $KIVO_JOURNEY_OPTIONS,
# when set, is added to every start (scripts/window-tour.sh plays the journeys with --window that way).
set -euo pipefail
kivo=$1; shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kivo-journey.XXXXXX")
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
export XDG_PICTURES_DIR=$home/pictures
# A first start takes the desktop's language; these runs see the screens' own, whoever runs them.
unset LC_ALL LC_MESSAGES LANG
mkdir -p "$XDG_PICTURES_DIR"
export KIVO_SHOTS=${KIVO_SHOTS:-$home/shots}
mkdir -p "$KIVO_SHOTS"
export KIVO_JOURNEY_HOME=$home
options=()
for word in "$@"; do
  if [[ $word == *.sh ]]; then
    bash "$word"
  elif [[ $word == *.script ]]; then
    # shellcheck disable=SC2086 # the extra options are words on purpose
    "$kivo" "${options[@]}" ${KIVO_JOURNEY_OPTIONS:-} --script "$word"
    options=()
  else
    options+=("${word//@home@/$home}")
  fi
done
