# The mask is drawn on the face in face-mode.script's screenshot: thousands of pixels of its lavender (its
# blue wash over the skin), which the portrait itself hardly has (about 100 of its 512 x 512 pixels),
# wherever the demo feed has moved the face.
set -euo pipefail
"$KIVO_PICTURE" count "$KIVO_SHOTS/face-mask.png" 8883B8 20 5000
