# The saved photo has no band or wedge: its top and bottom rows and its side columns are the camera's
# pixels, never one flat fill colour (played by run.sh after a script that saved "My img 1.png").
set -euo pipefail
photo="$XDG_PICTURES_DIR/Brisko Brisko AR Tatoo/My img 1.png"
cp "$photo" "$KIVO_SHOTS/saved-photo.png"
"$KIVO_PICTURE" edges "$photo"
