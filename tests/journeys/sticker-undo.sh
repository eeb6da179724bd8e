# After sticker-undo.script: the undone bin shows the star where it was dropped before the bin, the redone
# one leaves the camera picture there.
set -euo pipefail
"$KIVO_PICTURE" colour "$KIVO_SHOTS/sticker-undone.png" 300 900 FFD126 50
"$KIVO_PICTURE" not-colour "$KIVO_SHOTS/sticker-redone.png" 300 900 FFD126 50
