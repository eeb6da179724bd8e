# The saved photo is the camera's picture (the shared portrait as a still camera, shown mirrored like a
# looking-glass and covering the screen) with the star where it was dropped, and neither the binned heart,
# a sticker left in the middle, where new stickers come up, nor the bin (played by run.sh after
# photo-flow.script). The portrait's colours at the checked points: the suit under where the heart was
# (the heart was EE4073) and under the bin (the bin is white there), the dark neck of the suit in the
# middle, and the black helmet at the lower left, which unmirrored would show the purple of the patch.
set -euo pipefail
photo="$XDG_PICTURES_DIR/Brisko Brisko AR Tatoo/My img 1.png"
cp "$photo" "$KIVO_SHOTS/photo-saved.png"
"$KIVO_PICTURE" colour "$photo" 300 1500 FFD126 40 # the star, yellow
# The portrait covers screens of other heights at other scales: the picture's height (PNG header) picks the
# colours it shows at the same points.
height=$(od -An -tu1 -j20 -N4 "$photo" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
case $height in
  2400) heart=C45329 middle=0D0B08 bin=B24C26 helmet=000000 ;; # suit, neck, suit, helmet
  1920) heart=100201 middle=020101 bin=C7431E helmet=000101 ;; # collar, neck, suit, helmet
  *) echo "photo-saved.sh: no colours for a photo $height pixels high"; exit 1 ;;
esac
"$KIVO_PICTURE" colour "$photo" 780 900 "$heart" 30   # where the heart was before the bin
"$KIVO_PICTURE" colour "$photo" 540 1200 "$middle" 30 # nothing left where stickers come up
"$KIVO_PICTURE" colour "$photo" 960 240 "$bin" 30     # at the bin, which is not in the photo
"$KIVO_PICTURE" colour "$photo" 150 500 "$helmet" 30  # the helmet: the picture is mirrored
