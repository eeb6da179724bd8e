# The mask is drawn on the face in face-mode.script's screenshot, in the paint of the tattoo chosen
# (Zephra's): thousands of pixels of its green wash over the skin, which the portrait itself hardly has
# (under 20 of its 512 x 512 pixels) nor the mask's paint before a choice, wherever the demo feed has moved
# the face.
set -euo pipefail
"$KIVO_PICTURE" count "$KIVO_SHOTS/face-mask.png" 84A076 16 5000
