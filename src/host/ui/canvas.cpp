// The canvas's scale for a window.
#include "host/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace kivo {

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    if (screenWidth <= 0 || screenHeight <= 0 || !(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1;
    const float byWidth = std::log2(float(screenWidth) / referenceResolution.x);
    const float byHeight = std::log2(float(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace kivo
