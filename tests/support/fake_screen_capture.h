// A screen capture for behaviour tests: a screen of a known pattern, and a record of every rectangle read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/services/screen_capture.h"

namespace kivo {

class FakeScreenCapture : public ScreenCapture {
  public:
    FakeScreenCapture(int width, int height) : screenWidth(width), screenHeight(height) {}

    // The colour of screen pixel (x, y), origin at the lower-left corner: red and green are x and y modulo
    // 256, blue their high bits, so every pixel of a screen up to 4096 x 4096 differs.
    static std::array<std::uint8_t, 3> ScreenPixel(int x, int y);

    // Records the rectangle, then copies it from the pattern with its top row first; fails when
    // `failure` is set or the rectangle is empty or leaves the screen.
    Result<Image> Capture(const ScreenRect& rect) override;

    int screenWidth;
    int screenHeight;
    std::vector<ScreenRect> requests;
    std::optional<std::string> failure;
};

}  // namespace kivo
