// A text label with its style: font, size, colour, alignment in its rectangle, wrapping and what happens to
// text that does not fit.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "host/assets.h"
#include "host/schema.h"

namespace kivo {

// Where the text block sits in the label's rectangle, and how its lines line up.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline std::span<const std::string_view> EnumNames(TextAlignment) {
    static constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                               "LowerLeft",  "LowerCenter",  "LowerRight"};
    return kNames;
}

// Text taller than the rectangle: drawn past its edges (Overflow), cut to the lines that fit (Truncate), or
// drawn smaller until it fits, down to minFontSize (Shrink).
enum class TextOverflow { Overflow, Truncate, Shrink };
inline std::span<const std::string_view> EnumNames(TextOverflow) {
    static constexpr std::array<std::string_view, 3> kNames = {"Overflow", "Truncate", "Shrink"};
    return kNames;
}

class Label : public Component {
  public:
    static constexpr std::string_view kTypeName = "Label";
    static void Describe(Schema<Label>& s) {
        s.Field("text", &Label::text)
            .Field("font", &Label::font)
            .Field("fontSize", &Label::fontSize)
            .Field("minFontSize", &Label::minFontSize)
            .Field("color", &Label::color)
            .Field("alignment", &Label::alignment)
            .Field("wrap", &Label::wrap)
            .Field("overflow", &Label::overflow);
    }

    // The font family the platform's text drawing looks up by name.
    static constexpr std::string_view kDefaultFont = "DejaVu Sans";

    std::string text;
    std::string font{kDefaultFont};
    float fontSize = 36;  // the height of a line, in canvas units
    float minFontSize = 10;
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // Long lines break at spaces to stay inside the rectangle's width; without wrapping a line is one line.
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Truncate;
};

}  // namespace kivo
