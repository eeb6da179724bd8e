// Making displayables from pictures.
#include "host/picture_sprite.h"

namespace kivo {

// Checks the request before building anything, so a sprite made here has a picture with pixels, a
// non-empty rect within it and a positive scale. The first failed check returns at once with its
// message; the constructor at the end shares ownership of the picture.
Result<std::shared_ptr<const PictureSprite>> PictureSprite::Create(std::shared_ptr<const Texture> picture,
                                                                   Rect rect, Vec2 pivot,
                                                                   float pixelsPerUnit) {
    using R = Result<std::shared_ptr<const PictureSprite>>;
    if (!picture || picture->width() <= 0 || picture->height() <= 0)
        return R::Error("a displayable needs a picture with pixels");
    auto text = [](float v) { return std::to_string(int(v)); };
    // The far edges may touch the picture's border: in a picture 640 wide, x 590 with width 50
    // ends at 640 and passes, while x 600 ends at 650 and is refused.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > float(picture->width()) || rect.y + rect.height > float(picture->height()))
        return R::Error("the rectangle (" + text(rect.x) + ", " + text(rect.y) + ", " + text(rect.width) +
                        " x " + text(rect.height) + ") is not inside the " +
                        std::to_string(picture->width()) + " x " + std::to_string(picture->height()) +
                        " picture");
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(pixelsPerUnit > 0)) return R::Error("pixels per unit must be above 0");
    return std::shared_ptr<const PictureSprite>(
        new PictureSprite{std::move(picture), rect, pivot, pixelsPerUnit});
}

}  // namespace kivo
