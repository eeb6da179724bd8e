// GL textures of the pictures drawn, uploaded when a picture is new or its revision changes and never
// otherwise; a texture goes when its picture has not been drawn for a while.
#pragma once

#include <cstdint>
#include <map>

#include "platform/gfx/gl_objects.h"

namespace kivo {

enum class PixelLayout {
    Rgb8,    // three bytes a pixel, no alpha (host Image)
    Rgba8,   // four bytes a pixel, straight alpha
    Alpha8,  // one byte a pixel of coverage (glyph atlases)
};

int BytesPerPixel(PixelLayout layout);

// What the cache needs of a picture: its identity (its address), its revision and its pixels, rows top
// first, `rowBytes` apart (0: packed). The host's pictures never share a revision within a run, so a new
// picture at the address of a dead one is still told apart.
struct TexturePixels {
    const void* identity = nullptr;
    std::uint64_t revision = 0;
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Rgba8;
    const std::uint8_t* pixels = nullptr;
    std::size_t rowBytes = 0;
};

class TextureCache {
  public:
    // The texture showing the picture, uploaded first when the cache has none for this identity, or an older
    // revision or another size. 0 for a picture without pixels.
    GLuint Get(const TexturePixels& picture);
    // Ends a frame: deletes the textures not asked for in the last kKeepFrames frames, which are those of
    // pictures gone or long hidden.
    void EndFrame();
    static constexpr std::uint64_t kKeepFrames = 300;
    // How many uploads the cache has made, for checking that unchanged pictures are not sent again.
    std::uint64_t uploads() const { return uploads_; }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        GlTexture texture;
        std::uint64_t lastUsed = 0;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
        PixelLayout layout = PixelLayout::Rgba8;
    };
    std::map<const void*, Entry> entries_;
    std::uint64_t uploads_ = 0;
    std::uint64_t frame_ = 0;
};

// Sends pixels into a texture (replacing its contents), with linear filtering and clamped edges.
void UploadTexture(GLuint texture, int width, int height, PixelLayout layout, const std::uint8_t* pixels,
                   bool sameSize, std::size_t rowBytes = 0);

}  // namespace kivo
