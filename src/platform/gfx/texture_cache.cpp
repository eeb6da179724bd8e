// The texture cache and texture uploads.
#include "platform/gfx/texture_cache.h"

namespace kivo {

// Keeps one GL texture per picture address and sends pixels to GL only when they are needed. Get
// stamps the entry with the current frame number and uploads when the texture is new or its shape
// or revision differs; EndFrame advances that number and drops entries left unstamped too long.
// Uploads need the GL context to be current.
int BytesPerPixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Rgb8:
            return 3;
        case PixelLayout::Rgba8:
            return 4;
        case PixelLayout::Alpha8:
            return 1;
    }
    return 4;
}

void UploadTexture(GLuint texture, int width, int height, PixelLayout layout, const std::uint8_t* pixels,
                   bool sameSize, std::size_t rowBytes) {
    GLenum format = GL_RGBA, internal = GL_RGBA8;
    if (layout == PixelLayout::Rgb8) format = GL_RGB, internal = GL_RGB8;
    if (layout == PixelLayout::Alpha8) format = GL_RED, internal = GL_R8;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::size_t bpp = std::size_t(BytesPerPixel(layout));
    // GL counts the row length in pixels, so 1280 bytes of Rgba8 become 320; zero means packed
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes && rowBytes % bpp == 0 ? GLint(rowBytes / bpp) : 0);
    if (sameSize)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // This is context state, so it is put back for later uploads that expect packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Sampling parameters belong to the texture object and outlast a change of its contents.
    if (sameSize) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint TextureCache::Get(const TexturePixels& picture) {
    // Refused before the lookup below, which would create an entry.
    if (!picture.identity || !picture.pixels || picture.width <= 0 || picture.height <= 0) return 0;
    Entry& e = entries_[picture.identity];
    e.lastUsed = frame_;
    const bool fresh = !e.texture.get();
    const bool sameShape =
        !fresh && e.width == picture.width && e.height == picture.height && e.layout == picture.layout;
    if (fresh || !sameShape || e.revision != picture.revision) {
        if (fresh) e.texture = MakeGlTexture();
        UploadTexture(e.texture.get(), picture.width, picture.height, picture.layout, picture.pixels,
                      sameShape, picture.rowBytes);
        ++uploads_;
        e.revision = picture.revision;
        e.width = picture.width;
        e.height = picture.height;
        e.layout = picture.layout;
    }
    return e.texture.get();
}

void TextureCache::EndFrame() {
    ++frame_;
    // A texture last asked for in frame 10 goes when the count reaches 311.
    std::erase_if(entries_, [this](const auto& item) { return frame_ - item.second.lastUsed > kKeepFrames; });
}

}  // namespace kivo
