// Reading the drawn screen back into a picture, for photos.
#pragma once

#include "host/image.h"
#include "host/result.h"

namespace kivo {

// A rectangle of the screen in pixels; the origin is the lower-left corner of the screen, y counts up.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;
    // Copies the drawn pixels of the rectangle into a new picture of its size. Call it only after the
    // frame has been drawn (from a routine waiting for the end of the frame), or it reads an unfinished
    // frame. The picture's row 0 is the rectangle's top row (screen row y + height - 1), as Image stores
    // rows. An error when the rectangle is empty or reaches outside the screen.
    virtual Result<Image> Capture(const ScreenRect& rect) = 0;
};

}  // namespace kivo
