// A font through FreeType with its glyphs drawn on demand into one coverage atlas: sizes in whole pixels,
// kerning and line metrics for the text layout.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo {

// The folder the DejaVu fonts are installed in (fonts-dejavu-core).
std::string DefaultFontFolder();

// One channel of coverage per pixel, rows top first; its revision grows with every glyph added.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t revision = 0;
};

class Font {
  public:
    struct Glyph {
        int atlasX = 0, atlasY = 0;  // the bitmap's top-left corner in the atlas
        int width = 0, height = 0;
        int left = 0, top = 0;  // from the pen position to the bitmap's left edge and top edge (up)
        float advance = 0;
    };
    struct Metrics {
        float ascender = 0;   // above the baseline
        float descender = 0;  // below it, negative
        float lineHeight = 0;
    };

    // An error naming the file when FreeType cannot read it.
    static Result<std::unique_ptr<Font>> Open(const std::string& path);
    ~Font();

    // The glyph of a character at a size, drawn into the atlas the first time it is asked for; a character
    // the font lacks gives the font's missing-glyph box.
    const Glyph& GlyphFor(char32_t character, int pixelSize);
    // The horizontal adjustment between two characters at a size (negative brings them closer).
    float Kerning(char32_t left, char32_t right, int pixelSize);
    Metrics LineMetrics(int pixelSize);

    // The atlas, shared so a texture cache can tell when it is gone.
    const std::shared_ptr<GlyphAtlas>& atlas() const { return atlas_; }

  private:
    Font() = default;
    void UseSize(int pixelSize);
    // A free place for a bitmap of w x h in the atlas, growing it when full.
    void Place(int w, int h, int& x, int& y);

    void* library_ = nullptr;
    void* face_ = nullptr;
    int currentSize_ = 0;
    bool hasKerning_ = false;
    std::map<std::pair<int, char32_t>, Glyph> glyphs_;
    std::shared_ptr<GlyphAtlas> atlas_ = std::make_shared<GlyphAtlas>();
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace kivo
