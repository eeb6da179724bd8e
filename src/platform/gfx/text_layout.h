// Laying text out in a label's rectangle: UTF-8 characters, kerning, lines wrapped at spaces (a word wider
// than the rectangle is broken), alignment in both directions, lines that do not fit left out.
#pragma once

#include <string_view>
#include <vector>

#include "host/math.h"
#include "platform/gfx/font.h"

namespace kivo {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    int fontSize = 32;  // pixels
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    bool truncate = true;  // lines below the rectangle are left out (the first always stays)
    float lineSpacing = 1;
};

// A glyph's bitmap placed in the rectangle (pixels, lower-left origin of the rectangle) and the part of the
// atlas it shows (pixels, top-left origin).
struct PlacedGlyph {
    Rect rect;
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
};

// The characters of UTF-8 text; a malformed sequence gives U+FFFD and decoding goes on after it.
std::u32string DecodeUtf8(std::string_view text);

// Lays `text` out in a rectangle of `size`. Without wrapping a line runs on past the right edge as it is
// aligned. With truncation, lines whose glyphs would leave the rectangle at the bottom are left out, except
// the first; without it they run on past the edge as the text is aligned.
std::vector<PlacedGlyph> LayoutText(Font& font, std::string_view text, const TextStyle& style, Vec2 size);
// Whether all of the text fits the rectangle: every line within its height and width.
bool TextFits(Font& font, std::string_view text, const TextStyle& style, Vec2 size);

}  // namespace kivo
