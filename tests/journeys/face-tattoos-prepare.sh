# Before the mask journey: a save file holding three face tattoos of three characters.
set -euo pipefail
mkdir -p "$XDG_DATA_HOME/kivo"
"$KIVO_SAVE" write "$XDG_DATA_HOME/kivo/save.dat" Tattoo_Zephra_2 Tattoo_Mosswen_3 Tattoo_Vesper_4
