// Keeps its widget's shape at an aspect ratio (width / height) in one of the fitting modes.
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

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

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;
};

}  // namespace kivo
