// Pictures in memory.
#include "host/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kivo {

namespace {
std::uint8_t ToByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

ImageTexture::ImageTexture(int width, int height, Color fill) : image(width, height) {
    const std::uint8_t rgb[Image::kBytesPerPixel] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = rgb[i % Image::kBytesPerPixel];
}

}  // namespace kivo
