# The mask is drawn on the face in face-mode.script's screenshot: thousands of pixels of its blue, which
# the portrait itself hardly has (3 pixels), wherever the demo feed has moved the face.
set -euo pipefail
"$KIVO_PICTURE" count "$KIVO_SHOTS/face-mask.png" 88B8E4 30 5000
