// A displayable made from a picture, for sprite widgets that show a photo rather than a sprite of a sheet.
#pragma once

#include <memory>
#include <string>

#include "host/math.h"
#include "host/result.h"
#include "host/texture.h"

namespace kivo {

// The picture is shared, so a widget keeps showing it after its maker has moved on to a newer one.
struct PictureSprite {
    std::shared_ptr<const Texture> picture;
    Rect rect;               // the part shown, in pixels of the picture, origin at its top-left corner
    Vec2 pivot{0.5f, 0.5f};  // as fractions of the rect from its lower-left corner
    float pixelsPerUnit = 100;

    // An error naming the sizes when there is no picture, the rect is empty or leaves the picture, or the
    // scale is not positive.
    static Result<std::shared_ptr<const PictureSprite>> Create(std::shared_ptr<const Texture> picture,
                                                               Rect rect, Vec2 pivot, float pixelsPerUnit);
};

}  // namespace kivo
