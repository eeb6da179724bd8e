# After sticker-front.script: where the two stickers overlap the heart shows first, the star after the star
# was touched; the star dragged against the right edge still shows there.
set -euo pipefail
"$KIVO_PICTURE" colour "$KIVO_SHOTS/heart-on-top.png" 515 1200 EE4073 50
"$KIVO_PICTURE" colour "$KIVO_SHOTS/star-on-top.png" 515 1200 FFD126 50
"$KIVO_PICTURE" colour "$KIVO_SHOTS/star-at-the-edge.png" 1070 1200 FFD126 50
