// Line breaking and glyph placement.
#include "platform/gfx/text_layout.h"

#include <cmath>

namespace kivo {

// Turns UTF-8 text into glyph rectangles for a label, and answers whether that text fits.
// LayoutText and TextFits both decode the text, let LineBreaker split it into index ranges, and
// take heights from the font's line metrics with the same formula. A LineBreaker keeps references
// to the font and the decoded characters, which must therefore outlive it. Line widths are summed
// from the same advances and kerning that later move the pen, so aligned lines end where they were
// measured to.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
        // The length is checked before the loop reads on, so a sequence cut off by the end of the
        // text is not read past it.
        bool good = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; good && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            good = (next & 0xc0) == 0x80;
            c = (c << 6) | (next & 0x3f);
        }
        if (good) {
            out.push_back(c);
            i += std::size_t(length);
        } else {
            // Only the lead byte is skipped and decoding picks up at the next one: E2 82 41 gives
            // two U+FFFD and then 'A'.
            out.push_back(U'\uFFFD');
            ++i;
        }
    }
    return out;
}

namespace {

struct Line {
    std::size_t begin = 0, end = 0;  // characters [begin, end), trailing spaces excluded
    float width = 0;
};

class LineBreaker {
  public:
    LineBreaker(Font& font, const std::u32string& text, int size) : font_(font), text_(text), size_(size) {}

    float Advance(std::size_t i) {
        float a = font_.GlyphFor(text_[i], size_).advance;
        if (i + 1 < text_.size()) a += font_.Kerning(text_[i], text_[i + 1], size_);
        return a;
    }

    // The width of [begin, end), without the kerning that pairs the last character with the next.
    float Width(std::size_t begin, std::size_t end) {
        float w = 0;
        for (std::size_t i = begin; i < end; ++i)
            w += i + 1 < end ? Advance(i) : font_.GlyphFor(text_[i], size_).advance;
        return w;
    }

    std::vector<Line> Break(float maxWidth, bool wrap) {
        std::vector<Line> lines;
        std::size_t start = 0;
        // The test is <= so that empty text, or text ending in a newline, still gives a last empty
        // line. The callers count on at least one line.
        while (start <= text_.size()) {
            std::size_t stop = start;
            while (stop < text_.size() && text_[stop] != U'\n') ++stop;
            if (wrap)
                WrapParagraph(start, stop, maxWidth, lines);
            else
                lines.push_back({start, stop, Width(start, stop)});
            if (stop >= text_.size()) break;
            start = stop + 1;
        }
        return lines;
    }

  private:
    void WrapParagraph(std::size_t begin, std::size_t end, float maxWidth, std::vector<Line>& lines) {
        if (begin == end) {
            lines.push_back({begin, begin, 0});
            return;
        }
        std::size_t lineStart = begin;
        while (lineStart < end) {
            std::size_t lastBreak = lineStart;  // end of the last whole word that fits
            std::size_t i = lineStart;
            float width = 0;
            bool broke = false;
            while (i < end) {
                const float next = width + font_.GlyphFor(text_[i], size_).advance;
                // A space may hang over the edge, since it is trimmed off the line anyway.
                // Requiring i > lineStart puts at least one character on each line, so a rectangle
                // narrower than a glyph cannot stall the loop.
                if (text_[i] != U' ' && next > maxWidth && i > lineStart) {
                    // Past the edge: end at the last space, or break the word when the line is one word.
                    std::size_t cut = lastBreak > lineStart ? lastBreak : i;
                    // With ten-pixel characters and no kerning in 50 pixels, "ab cdefg" overflows
                    // at 'e' with lastBreak at 2: the first line is [0, 2), 20 wide, and the next
                    // starts at 3.
                    lines.push_back(
                        {lineStart, TrimEnd(lineStart, cut), Width(lineStart, TrimEnd(lineStart, cut))});
                    lineStart = cut;
                    while (lineStart < end && text_[lineStart] == U' ') ++lineStart;
                    broke = true;
                    break;
                }
                width += Advance(i);
                ++i;
                if (i < end && text_[i] == U' ') lastBreak = i;
            }
            if (!broke) {
                lines.push_back(
                    {lineStart, TrimEnd(lineStart, end), Width(lineStart, TrimEnd(lineStart, end))});
                lineStart = end;
            }
        }
    }

    std::size_t TrimEnd(std::size_t begin, std::size_t end) const {
        while (end > begin && text_[end - 1] == U' ') --end;
        return end;
    }

    Font& font_;
    const std::u32string& text_;
    int size_;
};

}  // namespace

bool TextFits(Font& font, std::string_view text, const TextStyle& style, Vec2 size) {
    const std::u32string chars = DecodeUtf8(text);
    const int px = std::max(1, style.fontSize);
    LineBreaker breaker(font, chars, px);
    const std::vector<Line> lines = breaker.Break(size.x, style.wrap);
    const Font::Metrics m = font.LineMetrics(px);
    const float lineHeight = std::round(m.lineHeight * style.lineSpacing);
    for (const Line& line : lines)
        if (line.width > size.x + 0.5f) return false;
    return float(lines.size() - 1) * lineHeight + (m.ascender - m.descender) <= size.y + 0.5f;
}

std::vector<PlacedGlyph> LayoutText(Font& font, std::string_view text, const TextStyle& style, Vec2 size) {
    const std::u32string chars = DecodeUtf8(text);
    const int px = std::max(1, style.fontSize);
    LineBreaker breaker(font, chars, px);
    const std::vector<Line> lines = breaker.Break(size.x, style.wrap);
    const Font::Metrics m = font.LineMetrics(px);
    const float lineHeight = std::round(m.lineHeight * style.lineSpacing);

    // Lines kept: as many as fit the height, at least one.
    std::size_t kept = 1;
    // In a height of 100 with those same metrics two lines need 78 and a third would need 118, so
    // two are kept. Without truncation all lines are.
    while (kept < lines.size() &&
           (!style.truncate || float(kept) * lineHeight + (m.ascender - m.descender) <= size.y + 0.5f))
        ++kept;
    const float blockHeight = float(kept - 1) * lineHeight + (m.ascender - m.descender);
    float top = size.y;  // the block's top edge, measured up from the rectangle's bottom
    // A block of 78 in a height of 100 has its top at 89, which leaves 11 above and below.
    if (style.vertical == VerticalAlign::Middle) top = std::round((size.y + blockHeight) / 2);
    if (style.vertical == VerticalAlign::Bottom) top = blockHeight;

    std::vector<PlacedGlyph> out;
    for (std::size_t l = 0; l < kept; ++l) {
        const Line& line = lines[l];
        const float baseline = std::round(top - m.ascender - float(l) * lineHeight);
        float pen = 0;
        // A line wider than the rectangle gets a negative pen: 120 in 100 starts at -10 when
        // centred and at -20 when right-aligned.
        if (style.horizontal == HorizontalAlign::Center) pen = std::round((size.x - line.width) / 2);
        if (style.horizontal == HorizontalAlign::Right) pen = std::round(size.x - line.width);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Font::Glyph& g = font.GlyphFor(chars[i], px);
            // A glyph without a bitmap gives no rectangle but still moves the pen below. The
            // rectangle's lower edge is top minus height from the baseline, so 20 and 25 reach 5
            // below it.
            if (g.width > 0)
                out.push_back({{pen + float(g.left), baseline + float(g.top - g.height), float(g.width),
                                float(g.height)},
                               g.atlasX,
                               g.atlasY,
                               g.width,
                               g.height});
            pen += breaker.Advance(i);
        }
    }
    return out;
}

}  // namespace kivo
