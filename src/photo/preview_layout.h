// The three preview layouts of the photo screens, named after the portrait screen ratios they fit.
#pragma once

namespace kivo {

enum class PreviewLayout { Ratio920, Ratio918, Ratio916 };

// The layout for the main camera's aspect ratio (width / height), compared in single precision: up to 0.46
// the 9:20 layout, up to 0.52 the 9:18 layout, above that the 9:16 layout.
inline PreviewLayout ChoosePreviewLayout(float aspect) {
    if (aspect <= 0.46f) return PreviewLayout::Ratio920;
    if (aspect <= 0.52f) return PreviewLayout::Ratio918;
    return PreviewLayout::Ratio916;
}

}  // namespace kivo
