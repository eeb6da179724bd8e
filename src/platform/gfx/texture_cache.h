// GL textures of the pictures drawn, uploaded when a picture is new or its revision changes and never
// otherwise; a texture goes when its picture is gone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/gfx/gl_objects.h"

namespace kivo {

enum class PixelLayout {
    Rgb8,    // three bytes a pixel, no alpha (host Image)
    Rgba8,   // four bytes a pixel, straight alpha
    Alpha8,  // one byte a pixel of coverage (glyph atlases)
};

int BytesPerPixel(PixelLayout layout);

// What the cache needs of a picture: who owns it (its identity and lifetime), its revision and its
// pixels, rows packed and top row first.
struct TexturePixels {
    std::shared_ptr<const void> owner;
    std::uint64_t revision = 0;
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Rgba8;
    const std::uint8_t* pixels = nullptr;
};

class TextureCache {
  public:
    // The texture showing the picture, uploaded first when the cache has none for this owner, or an older
    // revision or another size. 0 for a picture without pixels.
    GLuint Get(const TexturePixels& picture);
    // Deletes the textures whose pictures no longer exist. Call once a frame.
    void Sweep();
    // How many uploads the cache has made, for checking that unchanged pictures are not sent again.
    std::uint64_t uploads() const { return uploads_; }
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<const void> owner;
        GlTexture texture;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
        PixelLayout layout = PixelLayout::Rgba8;
    };
    std::map<const void*, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

// Sends pixels into a texture (replacing its contents), with linear filtering and clamped edges.
void UploadTexture(GLuint texture, int width, int height, PixelLayout layout, const std::uint8_t* pixels,
                   bool sameSize);

}  // namespace kivo
