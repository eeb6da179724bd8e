// A picture in memory (8-bit RGBA, rows from the top): camera pictures, placeholders, textures of materials.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/assets.h"

namespace kivo {

class Texture : public Asset {
public:
    static constexpr const char* kKind = "texture";
    // A picture of the given size filled with one colour.
    Texture(std::string name, int width, int height, Color fill = {});
    const char* kind() const override { return kKind; }

    int width() const { return width_; }
    int height() const { return height_; }
    // width × height × 4 bytes; whoever owns the picture may rewrite them in place, frame after frame.
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace kivo
