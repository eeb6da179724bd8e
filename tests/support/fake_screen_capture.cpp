// The patterned screen.
#include "support/fake_screen_capture.h"

#include <algorithm>

namespace kivo {

// Computes each pixel from its screen position, so a captured picture shows which part of the
// screen it came from and which way up it is.
std::array<std::uint8_t, 3> FakeScreenCapture::ScreenPixel(int x, int y) {
    // For (300, 513), red is 44, green is 1 and blue is 1 | 2 << 4 = 33.
    return {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
            static_cast<std::uint8_t>(((x >> 8) & 15) | ((y >> 8) & 15) << 4)};
}

Result<Image> FakeScreenCapture::Capture(const ScreenRect& rect) {
    requests.push_back(rect);
    if (failure) return Result<Image>::Error(*failure);
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > screenWidth || rect.y + rect.height > screenHeight)
        return Result<Image>::Error("fake capture: rectangle outside the " + std::to_string(screenWidth) +
                                    " x " + std::to_string(screenHeight) + " screen");
    Image image(rect.width, rect.height);
    for (int row = 0; row < rect.height; ++row)
        for (int col = 0; col < rect.width; ++col) {
            // Screen rows count upwards and image rows downwards: with y 10 and height 4, row 0
            // reads screen row 13 and row 3 reads 10.
            const auto colour = ScreenPixel(rect.x + col, rect.y + rect.height - 1 - row);
            std::copy(colour.begin(), colour.end(), image.At(col, row));
        }
    return image;
}

}  // namespace kivo
