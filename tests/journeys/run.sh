#!/usr/bin/env bash
# Plays journeys through the kivo program: run.sh KIVO [--screen NAME] SCRIPT [SCRIPT...]
# The scripts run one after another as separate starts of the program, sharing one fresh data, cache and
# pictures folder (so a later script sees what an earlier one stored), removed afterwards. Screenshots go to
# $KIVO_SHOTS, a folder kept for a person to open.
set -euo pipefail
kivo=$1; shift
args=()
if [ "${1:-}" = "--screen" ]; then args=(--screen "$2"); shift 2; fi
home=$(mktemp -d "${TMPDIR:-/tmp}/kivo-journey.XXXXXX")
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_PICTURES_DIR=$home/pictures
export XDG_CONFIG_HOME=$home/config
mkdir -p "$XDG_PICTURES_DIR"
export KIVO_SHOTS=${KIVO_SHOTS:-$home/shots}
mkdir -p "$KIVO_SHOTS"
for script in "$@"; do
  "$kivo" "${args[@]}" --script "$script"
done
