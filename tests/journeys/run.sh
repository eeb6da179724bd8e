#!/usr/bin/env bash
# Plays a journey through the kivo program: run.sh KIVO [OPTIONS...] SCRIPT [[OPTIONS...] SCRIPT...]
# Each SCRIPT (a file ending in .script) is one start of the program, with the kivo options written just
# before it (--screen NAME, --language en, ...). The starts share one fresh data, cache, configuration and
# pictures folder, so a later start sees what an earlier one stored; it is removed afterwards. Screenshots
# go to $KIVO_SHOTS, a folder kept for a person to open.
set -euo pipefail
kivo=$1; shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kivo-journey.XXXXXX")
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
export XDG_PICTURES_DIR=$home/pictures
mkdir -p "$XDG_PICTURES_DIR"
export KIVO_SHOTS=${KIVO_SHOTS:-$home/shots}
mkdir -p "$KIVO_SHOTS"
options=()
for word in "$@"; do
  if [[ $word == *.script ]]; then
    "$kivo" "${options[@]}" --script "$word"
    options=()
  else
    options+=("$word")
  fi
done
