// Keeps its widget's shape at an aspect ratio (width / height) in one of the fitting modes.
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class RectTransform;

enum class AspectMode {
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4
};

class AspectRatioFitter : public Component {
  public:
    static constexpr std::string_view kTypeName = "AspectRatioFitter";
    static void Describe(Schema<AspectRatioFitter>& s) {
        s.Field("aspectMode", &AspectRatioFitter::aspectMode)
            .Field("aspectRatio", &AspectRatioFitter::aspectRatio);
    }

    // Switches the mode and applies it to the node's widget size at once.
    void SetAspectMode(AspectMode mode);
    // Called by the widget when its size was set. With the lock off (None) the new size's width-to-height
    // ratio is recorded; with WidthControlsHeight the height becomes width / aspectRatio, to the nearest
    // whole pixel. The other modes are the camera background's, sized by whoever owns it.
    void Fit(RectTransform& rect);

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;
};

}  // namespace kivo
