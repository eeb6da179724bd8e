// Pictures in memory and their revisions.
#include "host/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace kivo {

namespace {
// Keeps pictures behind a shared pointer to const pixels, so a texture can show someone else's
// picture without copying it. EditPixels copies such a picture before the first write, and Replace
// swaps in a new one. Both take a fresh revision, which tells readers that their own copy is out
// of date.
std::uint8_t ToByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

template <typename I>
I Filled(int width, int height, Color fill) {
    I image(width, height);
    const std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    // The remainder cycles through the channels; with 3 bytes per pixel it never reaches index 3,
    // the alpha.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = rgba[i % I::kBytesPerPixel];
    return image;
}
}  // namespace

std::uint64_t Texture::NextRevision() {
    // Pictures are made on the frame loop and by camera threads alike.
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, because only the uniqueness of the number matters, not the order of
    // other memory.
    return next.fetch_add(1, std::memory_order_relaxed);
}

template <typename I>
MemoryTexture<I>::MemoryTexture(int width, int height, Color fill)
    : MemoryTexture(Filled<I>(width, height, fill)) {}

template <typename I>
MemoryTexture<I>::MemoryTexture(I image) : image_(std::make_shared<I>(std::move(image))) {}

// A null pointer becomes an empty picture, since width(), height() and image() dereference image_
// unchecked.
template <typename I>
MemoryTexture<I>::MemoryTexture(std::shared_ptr<const I> shared)
    : image_(shared ? std::move(shared) : std::make_shared<const I>()), owned_(false) {}

template <typename I>
PixelView MemoryTexture<I>::pixels() const {
    const PixelFormat format = I::kBytesPerPixel == 4 ? PixelFormat::Rgba8 : PixelFormat::Rgb8;
    if (!image_->Consistent() || image_->empty()) return {format, 0, 0, 0, nullptr};
    return {format, image_->width, image_->height, image_->RowBytes(), image_->pixels.data()};
}

template <typename I>
I& MemoryTexture<I>::EditPixels() {
    if (!owned_) {
        // The other holders keep the old pixels unchanged.
        image_ = std::make_shared<I>(*image_);
        owned_ = true;
    }
    revision_ = NextRevision();
    // Made by make_shared<I> above or in a constructor, so the object itself is not const.
    return const_cast<I&>(*image_);
}

template <typename I>
void MemoryTexture<I>::Replace(I image) {
    image_ = std::make_shared<I>(std::move(image));
    owned_ = true;
    revision_ = NextRevision();
}

// The member templates are defined only in this file, so another pixel type needs its own
// instantiation here.
template class MemoryTexture<Image>;
template class MemoryTexture<RgbaImage>;

}  // namespace kivo
