// Keeps its widget's shape at an aspect ratio (width / height) in one of the fitting modes.
#pragma once

#include <array>
#include <span>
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
inline std::span<const std::string_view> EnumNames(AspectMode) {
    static constexpr std::array<std::string_view, 5> kNames = {
        "None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent", "EnvelopeParent"};
    return kNames;
}

class AspectRatioFitter : public Component {
  public:
    static constexpr std::string_view kTypeName = "AspectRatioFitter";
    static void Describe(Schema<AspectRatioFitter>& s) {
        s.Property("aspectMode", &AspectRatioFitter::mode, &AspectRatioFitter::SetAspectMode)
            .Property("aspectRatio", &AspectRatioFitter::ratio, &AspectRatioFitter::SetAspectRatio);
    }

    AspectMode mode() const { return aspectMode; }
    float ratio() const { return aspectRatio; }
    // Switches the mode and applies it to the node's widget size at once.
    void SetAspectMode(AspectMode mode);
    // Sets the ratio; a lock that controls the height applies it at once.
    void SetAspectRatio(float ratio);
    // Called by the widget when its size was set. With the lock off (None) the new size's width-to-height
    // ratio is recorded; with WidthControlsHeight the height becomes width / aspectRatio, to the nearest
    // whole pixel. FitInParent and EnvelopeParent size the widget to lie inside or to cover its parent's
    // rectangle at the ratio, centred on it; they are worked out with the parent's rectangle
    // (host/ui/screen_space.h), so the widget's own size is left as it is.
    void Fit(RectTransform& rect);

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;
};

}  // namespace kivo
