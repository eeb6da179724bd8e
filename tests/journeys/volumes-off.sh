# Before volumes-silent.script: music and effects stored at 0, as the settings panel stores them.
set -euo pipefail
mkdir -p "$XDG_DATA_HOME/kivo"
printf '{"VolumeBGM": 0, "VolumeSFX": 0}\n' >"$XDG_DATA_HOME/kivo/preferences.json"
