# The saved photo is the camera's picture (the shared portrait as a still camera, shown mirrored like a
# looking-glass and covering the screen) with the star where it was dropped, and neither the binned heart,
# a sticker left in the middle, where new stickers come up, nor the bin (played by run.sh after
# photo-flow.script). The portrait's colours at the checked points: the suit under where the heart was
# (the heart was EE4073) and under the bin (the bin is white there), the dark neck of the suit in the
# middle, and the black helmet at the lower left, which unmirrored would show the purple of the patch.
set -euo pipefail
photo="$XDG_PICTURES_DIR/Brisko Brisko AR Tatoo/My img 1.png"
cp "$photo" "$KIVO_SHOTS/photo-saved.png"
"$KIVO_PICTURE" colour "$photo" 300 1500 FFD126 40      # the star, yellow
"$KIVO_PICTURE" colour "$photo" 780 900 C45329 30       # the suit where the heart was before the bin
"$KIVO_PICTURE" colour "$photo" 540 1200 0D0B08 30      # the neck: nothing left where stickers come up
"$KIVO_PICTURE" colour "$photo" 960 240 B24C26 30       # the suit at the bin, which is not in the photo
"$KIVO_PICTURE" colour "$photo" 150 500 000000 30       # the helmet: the picture is mirrored
