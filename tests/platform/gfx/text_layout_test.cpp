// Text in a label's rectangle: wrapping, alignment, kerning, lines that do not fit, UTF-8; and the glyphs
// drawn headless land inside the rectangle.
#include "platform/gfx/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gl_test_frame.h"

namespace kivo {
namespace {

// One font serves all tests here and is opened on first use. A failed open throws, and the next
// call tries again because the static was not initialised.
Font& Sans() {
    static std::unique_ptr<Font> font = [] {
        auto f = Font::Open(DefaultFontFolder() + "/DejaVuSans.ttf");
        if (!f) throw std::runtime_error(f.message());
        return std::move(*f);
    }();
    return *font;
}

// The smallest rectangle around all glyphs, with y growing upwards. Without glyphs it comes out
// inside out, x at 1e9 and width -2e9, so an upper limit on its right edge holds even then; the
// line counts checked beside such limits demand real glyphs.
Rect Bounds(const std::vector<PlacedGlyph>& glyphs) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const PlacedGlyph& g : glyphs) {
        x0 = std::min(x0, g.rect.x);
        y0 = std::min(y0, g.rect.y);
        x1 = std::max(x1, g.rect.x + g.rect.width);
        y1 = std::max(y1, g.rect.y + g.rect.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

int Lines(const std::vector<PlacedGlyph>& glyphs) {
    std::vector<float> bottoms;
    for (const PlacedGlyph& g : glyphs) bottoms.push_back(g.rect.y + g.rect.height);
    // Glyphs of one line share a baseline; lines lie a line height apart.
    std::sort(bottoms.begin(), bottoms.end());
    // Sorted bottoms more than 12 apart start a new line; smaller steps are descenders of the same
    // line. Bottoms 0, 5 and 28 give steps of 5 and 23, hence two lines. The text needs a line
    // height well above 12 for this to work.
    int lines = bottoms.empty() ? 0 : 1;
    for (std::size_t i = 1; i < bottoms.size(); ++i) lines += bottoms[i] - bottoms[i - 1] > 12;
    return lines;
}

TEST(TextLayout, WrapsWithinTheRectangleAndBreaksAWordTooLongForIt) {
    TextStyle style;
    style.fontSize = 24;
    const Vec2 size{220, 200};
    const auto glyphs = LayoutText(Sans(), "Kumpulkan semua kartu dan tato karakter favoritmu", style, size);
    const Rect b = Bounds(glyphs);
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.width, size.x);
    EXPECT_LE(b.y + b.height, size.y);
    EXPECT_GE(b.y, 0);
    EXPECT_GE(Lines(glyphs), 3);

    // There is no space to break at, so the word itself has to be split to stay within 120.
    const auto word = LayoutText(Sans(), "Supercalifragilisticexpialidocious", style, {120, 200});
    EXPECT_LE(Bounds(word).x + Bounds(word).width, 120);
    EXPECT_GE(Lines(word), 3);

    // Without wrapping only a newline starts a line. The text may then run past the rectangle, so
    // its bounds are not checked.
    style.wrap = false;
    EXPECT_EQ(Lines(LayoutText(Sans(), "Kumpulkan semua kartu dan tato", style, size)), 1);
    EXPECT_EQ(Lines(LayoutText(Sans(), "Satu\nDua", style, size)), 2);
}

TEST(TextLayout, AlignsInBothDirections) {
    const Vec2 size{400, 120};
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
    };
    // Three pairs cover each horizontal and each vertical choice once, not all nine combinations.
    for (const Case c : {Case{HorizontalAlign::Left, VerticalAlign::Top},
                         Case{HorizontalAlign::Center, VerticalAlign::Middle},
                         Case{HorizontalAlign::Right, VerticalAlign::Bottom}}) {
        TextStyle style;
        style.fontSize = 30;
        style.horizontal = c.h;
        style.vertical = c.v;
        const Rect b = Bounds(LayoutText(Sans(), "MAIN", style, size));
        // Margins between the glyphs and the rectangle's edges. They are measured from the glyphs
        // rather than the line box, so the limits below leave some slack, more of it vertically.
        const float left = b.x, right = size.x - (b.x + b.width), below = b.y,
                    above = size.y - (b.y + b.height);
        SCOPED_TRACE(::testing::Message()
                     << "margins l " << left << " r " << right << " b " << below << " a " << above);
        if (c.h == HorizontalAlign::Left) {
            EXPECT_LT(left, 5);
        }
        if (c.h == HorizontalAlign::Center) {
            EXPECT_NEAR(left, right, 3);
        }
        if (c.h == HorizontalAlign::Right) {
            EXPECT_LT(right, 5);
        }
        if (c.v == VerticalAlign::Top) {
            EXPECT_LT(above, 12);
        }
        if (c.v == VerticalAlign::Middle) {
            EXPECT_NEAR(above, below, 8);
        }
        if (c.v == VerticalAlign::Bottom) {
            EXPECT_LT(below, 12);
        }
    }
}

TEST(TextLayout, KerningBringsPairsCloser) {
    TextStyle style;
    style.fontSize = 40;
    style.wrap = false;
    // The rectangle is wide enough for either pair, so the width depends on the glyphs and their
    // spacing alone.
    const auto width = [&](const char* s) { return Bounds(LayoutText(Sans(), s, style, {500, 100})).width; };
    // First the font itself must report a negative adjustment for the pair, then the layout must
    // show it.
    EXPECT_LT(Sans().Kerning(U'A', U'V', 40), 0);
    EXPECT_LT(width("AV"), width("AX"));
}

TEST(TextLayout, LeavesOutLinesBelowTheRectangleButKeepsTheFirst) {
    TextStyle style;
    style.fontSize = 20;
    const float lineHeight = Sans().LineMetrics(20).lineHeight;
    // Room for 2.2 lines holds two whole ones; the extra 0.2 keeps rounding from deciding about
    // the second.
    EXPECT_EQ(Lines(LayoutText(Sans(), "satu\ndua\ntiga\nempat", style, {200, 2.2f * lineHeight})), 2);
    // Even the first line is taller than 5, yet it stays.
    EXPECT_EQ(Lines(LayoutText(Sans(), "satu\ndua", style, {200, 5})), 1);
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
    // Sequences of one, two, three and four bytes. For the second character, c3 gives the bits 3
    // and a9 the bits 0x29, and 3 * 64 + 0x29 is 0xE9.
    EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
              (std::u32string{U'a', U'\u00e9', U'\u20ac', U'\U0001F600'}));
    // A lead byte cut off by the end of the text gives one replacement character.
    EXPECT_EQ(DecodeUtf8("a\xc3"), (std::u32string{U'a', U'\uFFFD'}));
    // A continuation byte without a lead is replaced alone, and the letter after it survives.
    EXPECT_EQ(DecodeUtf8("\x80z"), (std::u32string{U'\uFFFD', U'z'}));
}

class LabelPixels : public testing::GlTestFrame {
  protected:
    void SetUp() override { Open(200, 120); }
};

TEST_F(LabelPixels, GlyphsAreDrawnInsideTheLabelRectangle) {
    const Rect label{40, 30, 120, 60};
    TextStyle style;
    style.fontSize = 18;
    style.horizontal = HorizontalAlign::Center;
    style.vertical = VerticalAlign::Middle;
    // Only the label's size goes in, so the glyphs are placed relative to its corner; GlyphQuads
    // gets the corner as an offset.
    const auto glyphs =
        LayoutText(Sans(), "Koleksi kartu lengkap sekali", style, {label.width, label.height});
    const auto& atlas = Sans().atlas();
    const GLuint texture = painter->textures().Get({atlas.get(), atlas->revision, atlas->width, atlas->height,
                                                    PixelLayout::Alpha8, atlas->pixels.data()});
    const auto quads = GlyphQuads(glyphs, *atlas, {1, 1, 1, 1}, {label.x, label.y});
    painter->Clear({0, 0, 0, 1});
    painter->DrawQuads(Pixels(), quads, texture, true);
    const Image image = Read();
    int inside = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            // White text on black makes the red channel enough. Levels under 0.2 count as
            // background, which ignores the faintest edge pixels.
            if (At(image, x, y).r < 0.2f) continue;
            const bool in =
                x >= label.x && x < label.x + label.width && y >= label.y && y < label.y + label.height;
            (in ? inside : outside)++;
        }
    // A blank picture would also have nothing outside, so enough lit pixels inside are required
    // too.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace kivo
