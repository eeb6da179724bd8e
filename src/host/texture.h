// A named picture that materials show: camera pictures, placeholders, textures of the content.
#pragma once

#include <string>

#include "host/assets.h"
#include "host/image.h"

namespace kivo {

class Texture : public Asset {
public:
    static constexpr const char* kKind = "texture";
    // A picture of the given size filled with one colour (its alpha is not kept).
    Texture(std::string name, int width, int height, Color fill = {});
    const char* kind() const override { return kKind; }

    int width() const { return image.width; }
    int height() const { return image.height; }

    // The pixels. Whoever owns the texture may rewrite them in place, frame after frame, keeping the size.
    Image image;
};

}  // namespace kivo
