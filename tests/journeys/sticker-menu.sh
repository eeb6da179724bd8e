# After sticker-menu.script: the duplicate lies beside the heart (60 to the right and 60 down), where only
# the one heart left the camera picture before.
set -euo pipefail
"$KIVO_PICTURE" not-colour "$KIVO_SHOTS/sticker-menu.png" 615 1135 EE4073 50
"$KIVO_PICTURE" colour "$KIVO_SHOTS/sticker-duplicated.png" 615 1135 EE4073 50
