// Pictures that widgets, materials and the camera background show: what every picture answers, and the
// picture whose pixels are kept in memory.
#pragma once

#include "host/assets.h"
#include "host/image.h"

namespace kivo {

// Its pixels are the renderer's business; live sources may change the size, so readers ask every frame.
class Texture {
  public:
    virtual ~Texture() = default;
    // Size in pixels; 0 while a live source has not delivered its first picture.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// A picture in memory: placeholders, and live pictures whose owner rewrites the pixels in place.
class ImageTexture : public Texture {
  public:
    // A picture of the given size filled with one colour (its alpha is not kept).
    ImageTexture(int width, int height, Color fill = {});

    int width() const override { return image.width; }
    int height() const override { return image.height; }

    // The pixels. Whoever owns the texture may rewrite them in place, frame after frame, keeping the size.
    Image image;
};

}  // namespace kivo
