// FreeType glyphs packed into the atlas in shelves.
#include "platform/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#ifndef KIVO_FONT_DIR
// Opens a font face, renders its glyphs on demand and packs their coverage into one growing atlas.
// GlyphFor answers from a cache keyed by size and character; on a miss it sets the face's size,
// renders, has Place find room, copies the rows and raises the atlas revision. The face holds one
// size at a time, so each method that loads or measures calls UseSize first. The atlas grows only
// in height, which keeps earlier glyph positions valid.
#define KIVO_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace kivo {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kPadding = 1;  // clear pixels around each glyph, so linear filtering never reaches the next

FT_Face Face(void* face) {
    return static_cast<FT_Face>(face);
}

}  // namespace

std::string DefaultFontFolder() {
    return KIVO_FONT_DIR;
}

Result<std::unique_ptr<Font>> Font::Open(const std::string& path) {
    std::unique_ptr<Font> font(new Font);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return Result<std::unique_ptr<Font>>::Error("font: FreeType does not start");
    // Each handle is stored as soon as it exists, so an error return releases it through the
    // destructor.
    font->library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        return Result<std::unique_ptr<Font>>::Error("font: cannot read '" + path + "'");
    font->face_ = face;
    font->hasKerning_ = FT_HAS_KERNING(face);
    font->atlas_->width = kAtlasWidth;
    font->atlas_->height = kAtlasStartHeight;
    font->atlas_->pixels.assign(std::size_t(kAtlasWidth) * kAtlasStartHeight, 0);
    return font;
}

Font::~Font() {
    // The face goes first: FT_Done_FreeType also frees the library's remaining faces, which would
    // leave this handle dangling.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void Font::UseSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(Face(face_), 0, FT_UInt(pixelSize));
    currentSize_ = pixelSize;
}

Font::Metrics Font::LineMetrics(int pixelSize) {
    UseSize(pixelSize);
    const FT_Size_Metrics& m = Face(face_)->size->metrics;
    // FreeType gives these in 26.6 fixed point, 64 units to a pixel: 1216 becomes 19 pixels.
    return {float(m.ascender) / 64, float(m.descender) / 64, float(m.height) / 64};
}

// Fills shelves left to right. On an empty atlas a 10 x 12 glyph lands at (1, 1) and leaves
// shelfX_ at 11 and shelfHeight_ at 13; the next glyph starts at x 12, one clear column after it.
void Font::Place(int w, int h, int& x, int& y) {
    GlyphAtlas& a = *atlas_;
    if (shelfX_ + w + kPadding > a.width) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + kPadding > a.height) {
        // The width stays fixed, so old rows keep their offsets and resize only appends zeroed
        // ones. With shelfY_ at 250 and h at 12, 263 exceeds 256 and the height becomes 512.
        a.height *= 2;
        a.pixels.resize(std::size_t(a.width) * std::size_t(a.height), 0);
    }
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + kPadding);
}

const Font::Glyph& Font::GlyphFor(char32_t character, int pixelSize) {
    // Clamping before the key is built makes sizes of 0 or less share the entries of size 1.
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_pair(pixelSize, character);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    UseSize(pixelSize);
    Glyph g;
    FT_Face face = Face(face_);
    if (FT_Load_Char(face, FT_ULong(character), FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        g.width = int(bitmap.width);
        g.height = int(bitmap.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.advance = float(face->glyph->advance.x) / 64;
        // A space has an advance but no pixels, so it takes no atlas room; a bitmap that isn't
        // 8-bit gray is treated as empty too.
        if (g.width > 0 && g.height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            Place(g.width, g.height, g.atlasX, g.atlasY);
            GlyphAtlas& a = *atlas_;
            for (int row = 0; row < g.height; ++row)
                std::memcpy(a.pixels.data() + std::size_t(g.atlasY + row) * std::size_t(a.width) +
                                std::size_t(g.atlasX),
                            bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch, std::size_t(g.width));
            ++a.revision;
        } else {
            g.width = g.height = 0;
        }
    }
    // Failed loads are cached as well, as empty glyphs, and aren't retried. Map entries don't
    // move, so the returned reference survives later insertions.
    return glyphs_.emplace(key, g).first->second;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!hasKerning_) return 0;
    UseSize(std::max(1, pixelSize));
    FT_Face face = Face(face_);
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(left)),
                       FT_Get_Char_Index(face, FT_ULong(right)), FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return float(delta.x) / 64;
}

}  // namespace kivo
