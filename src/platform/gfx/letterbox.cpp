// Letterboxing the frame in the window.
#include "platform/gfx/letterbox.h"

#include <algorithm>
#include <cmath>

namespace kivo {

// Scales the frame by the smaller of the two axis ratios and centres it on whole pixels; the
// reverse mapping asks for the same box, so points and picture agree. An 800 x 600 frame in a 1000
// x 600 window gets scale 1 and the box 100, 0, 800, 600.
Rect Letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
    const float scale =
        std::min(float(windowWidth) / float(frameWidth), float(windowHeight) / float(frameHeight));
    const float w = std::round(float(frameWidth) * scale), h = std::round(float(frameHeight) * scale);
    return {std::floor((float(windowWidth) - w) / 2), std::floor((float(windowHeight) - h) / 2), w, h};
}

Vec2 WindowPointToScreen(Vec2 windowPoint, int frameWidth, int frameHeight, int windowWidth,
                         int windowHeight) {
    const Rect box = Letterbox(frameWidth, frameHeight, windowWidth, windowHeight);
    // A side of zero, also one rounded down to it, would be a divisor below.
    if (box.width <= 0 || box.height <= 0) return {};
    const float fromBottom = float(windowHeight) - windowPoint.y;
    return {(windowPoint.x - box.x) * float(frameWidth) / box.width,
            (fromBottom - box.y) * float(frameHeight) / box.height};
}

}  // namespace kivo
