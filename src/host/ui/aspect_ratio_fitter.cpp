// The aspect lock of a widget.
#include "host/ui/aspect_ratio_fitter.h"

#include <cmath>

#include "host/node.h"
#include "host/ui/rect_transform.h"

namespace kivo {

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
    aspectMode = mode;
    if (auto* rect = node().GetComponent<RectTransform>()) Fit(*rect);
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
    aspectRatio = ratio;
    // With the lock off, Fit would overwrite the ratio just set with the one taken from the
    // current size.
    if (aspectMode == AspectMode::WidthControlsHeight)
        if (auto* rect = node().GetComponent<RectTransform>()) Fit(*rect);
}

void AspectRatioFitter::Fit(RectTransform& rect) {
    const Vec2 size = rect.size();
    switch (aspectMode) {
        case AspectMode::None:
            // A height of zero keeps the previous ratio and avoids the division.
            if (size.y > 0) aspectRatio = size.x / size.y;
            break;
        case AspectMode::WidthControlsHeight:
            // Width 100 at ratio 1.5 gives 66.67, rounded to 67. SetSize here would call Fit
            // again.
            if (aspectRatio > 0) rect.SetSizeWithoutNotify({size.x, std::round(size.x / aspectRatio)});
            break;
        default:
            break;
    }
}

}  // namespace kivo
