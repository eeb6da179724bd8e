// The texture cache and texture uploads.
#include "platform/gfx/texture_cache.h"

namespace kivo {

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
                   bool sameSize) {
    GLenum format = GL_RGBA, internal = GL_RGBA8;
    if (layout == PixelLayout::Rgb8) format = GL_RGB, internal = GL_RGB8;
    if (layout == PixelLayout::Alpha8) format = GL_RED, internal = GL_R8;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (sameSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint TextureCache::Get(const TexturePixels& picture) {
    if (!picture.owner || !picture.pixels || picture.width <= 0 || picture.height <= 0) return 0;
    Entry& e = entries_[picture.owner.get()];
    // An entry whose owner died belongs to an earlier picture that happened to live at the same address.
    const bool fresh = !e.texture.get() || e.owner.expired();
    const bool sameShape =
        !fresh && e.width == picture.width && e.height == picture.height && e.layout == picture.layout;
    if (fresh || !sameShape || e.revision != picture.revision) {
        if (!e.texture.get()) e.texture = MakeGlTexture();
        UploadTexture(e.texture.get(), picture.width, picture.height, picture.layout, picture.pixels,
                      sameShape);
        ++uploads_;
        e.owner = picture.owner;
        e.revision = picture.revision;
        e.width = picture.width;
        e.height = picture.height;
        e.layout = picture.layout;
    }
    return e.texture.get();
}

void TextureCache::Sweep() {
    std::erase_if(entries_, [](const auto& item) { return item.second.owner.expired(); });
}

}  // namespace kivo
