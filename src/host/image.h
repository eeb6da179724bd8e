// Pictures as plain values: 24-bit RGB (what the screen capture reads, the PNG encoder writes and the
// previews show) and 32-bit RGBA (sprite sheets, stickers, model textures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivo {

// Pixels are kChannels bytes each (red, green, blue and, for RGBA, alpha; 8 bits per channel, alpha not
// premultiplied), rows are packed without padding and stored top row first: row 0 is the top of the
// picture as it is seen, the order of a PNG file. A capture from the screen (whose origin is its lower-left
// corner) is flipped into this order by the capture.
template <int kChannels>
struct PixelImage {
    static constexpr int kBytesPerPixel = kChannels;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * kBytesPerPixel bytes

    PixelImage() = default;
    // A picture of zeros (black, and for RGBA transparent); a negative size makes an empty one.
    PixelImage(int w, int h)
        : width(w > 0 && h > 0 ? w : 0),
          height(w > 0 && h > 0 ? h : 0),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel) {}

    bool empty() const { return width == 0 || height == 0; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * kBytesPerPixel; }
    // True when the pixel buffer holds exactly width * height pixels; code that fills the fields by hand
    // can break that, and readers of the bytes check it first.
    bool Consistent() const {
        return width >= 0 && height >= 0 && pixels.size() == RowBytes() * static_cast<std::size_t>(height);
    }

    std::uint8_t* Row(int y) { return pixels.data() + RowBytes() * static_cast<std::size_t>(y); }
    const std::uint8_t* Row(int y) const { return pixels.data() + RowBytes() * static_cast<std::size_t>(y); }
    std::uint8_t* At(int x, int y) { return Row(y) + static_cast<std::size_t>(x) * kBytesPerPixel; }
    const std::uint8_t* At(int x, int y) const {
        return Row(y) + static_cast<std::size_t>(x) * kBytesPerPixel;
    }

    friend bool operator==(const PixelImage&, const PixelImage&) = default;
};

using Image = PixelImage<3>;
using RgbaImage = PixelImage<4>;

}  // namespace kivo
