#!/usr/bin/env bash
# scripts/scan-fps.sh for the face screens: face mode (KivoFotoFaceAR) and the character photo screen
# (KivoFotoKarakter), on the face demo feed: face-fps.sh [SECONDS] [SIZE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for screen in KivoFotoFaceAR KivoFotoKarakter; do
  "$here/scan-fps.sh" "$screen" "$@"
done
