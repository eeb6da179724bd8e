# The saved photo shows the star where it was dropped and neither the binned heart nor a sticker left in
# the middle, where new stickers come up (played by run.sh after photo-flow.script).
set -euo pipefail
photo="$XDG_PICTURES_DIR/Brisko Brisko AR Tatoo/My img 1.png"
cp "$photo" "$KIVO_SHOTS/photo-saved.png"
"$KIVO_PICTURE" colour "$photo" 300 1500 FFD126 40      # the star, yellow
"$KIVO_PICTURE" colour "$photo" 780 900 000000 20       # where the heart was before the bin: the photo
"$KIVO_PICTURE" colour "$photo" 540 1200 000000 20      # nothing left where stickers come up
"$KIVO_PICTURE" colour "$photo" 960 240 000000 20       # nor at the bin, which is not in the photo
