# Each tattoo paints the mask in its own colours: the same cheek point of the still portrait, below the
# right eye, shows Zephra's green wash, Mosswen's olive and Vesper's violet over the skin, each one unlike
# the other two.
set -euo pipefail
colours=(A2B68F A0A26D BE9698)
for i in 0 1 2; do
    shot="$KIVO_SHOTS/mask-$((i + 1)).png"
    "$KIVO_PICTURE" colour "$shot" 642 1298 "${colours[i]}" 12
    for j in 0 1 2; do
        [ "$i" = "$j" ] || "$KIVO_PICTURE" not-colour "$shot" 642 1298 "${colours[j]}" 12
    done
done
