// Pictures in memory.
#include "host/texture.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {
std::uint8_t ToByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

Texture::Texture(std::string name, int width, int height, Color fill)
    : Asset(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(std::size_t(width_) * std::size_t(height_) * 4);
    const std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
}

}  // namespace kivo
