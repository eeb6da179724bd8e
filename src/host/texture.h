// Pictures that widgets, materials, sprite sheets and the camera background show: what every picture
// answers the renderer, and the pictures whose pixels are kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/assets.h"
#include "host/image.h"

namespace kivo {

enum class PixelFormat { Rgb8, Rgba8 };

// A look at a picture's pixels in the layout of PixelImage (top row first, rows packed). `data` is none
// when the pixels are not in memory (a picture the platform keeps behind a handle).
struct PixelView {
    PixelFormat format = PixelFormat::Rgb8;
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
    const std::uint8_t* data = nullptr;
};

// Live sources may change the size and the pixels, so readers ask every frame. The renderer keeps its own
// copy of a picture (on the graphics device) and uploads it again only when the revision has changed.
class Texture {
  public:
    virtual ~Texture() = default;
    // Size in pixels; 0 while a live source has not delivered its first picture.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The pixels, when they are in memory.
    virtual PixelView pixels() const { return {}; }
    // Changes whenever the pixels or the size change; no two pictures of a run share a revision, so a
    // renderer's cache keyed by picture and revision never mistakes a new picture for an old one.
    virtual std::uint64_t revision() const = 0;
    // A platform renderer's own handle for a picture that lives on the graphics device; 0 when none.
    virtual std::uintptr_t platformHandle() const { return 0; }

  protected:
    // A revision no picture of this run has had yet.
    static std::uint64_t NextRevision();
};

// A picture in memory, RGB (ImageTexture) or RGBA (RgbaTexture): placeholders, atlases, and live pictures
// whose owner rewrites the pixels frame after frame through EditPixels.
template <typename I>
class MemoryTexture : public Texture {
  public:
    // A picture of the given size filled with one colour (an RGB picture does not keep the alpha).
    MemoryTexture(int width, int height, Color fill = {});
    explicit MemoryTexture(I image);
    // Shows a picture someone else keeps, without copying it; the first EditPixels makes a copy of its own.
    explicit MemoryTexture(std::shared_ptr<const I> shared);

    int width() const override { return image_->width; }
    int height() const override { return image_->height; }
    PixelView pixels() const override;
    std::uint64_t revision() const override { return revision_; }

    const I& image() const { return *image_; }
    // The pixels to rewrite in place; the revision changes with this call, so call it for every rewrite.
    I& EditPixels();
    // Takes a new picture, of any size.
    void Replace(I image);

  private:
    std::shared_ptr<const I> image_;
    bool owned_ = true;  // made here, so writable; false while showing a shared picture
    std::uint64_t revision_ = NextRevision();
};

using ImageTexture = MemoryTexture<Image>;
using RgbaTexture = MemoryTexture<RgbaImage>;

extern template class MemoryTexture<Image>;
extern template class MemoryTexture<RgbaImage>;

}  // namespace kivo
