// Reading the frame back: RGBA rows bottom first from GL, turned into RGB rows top first.
#include "platform/gfx/gl_screen_capture.h"

#include <string>

namespace kivo {

Result<Image> GlScreenCapture::Capture(const ScreenRect& rect) {
    const auto text = [](const ScreenRect& r) {
        return std::to_string(r.width) + " x " + std::to_string(r.height) + " at (" + std::to_string(r.x) +
               ", " + std::to_string(r.y) + ")";
    };
    if (rect.width <= 0 || rect.height <= 0)
        return Result<Image>::Error("screen capture: the rectangle " + text(rect) + " is empty");
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > frame_.width() ||
        rect.y + rect.height > frame_.height())
        return Result<Image>::Error("screen capture: the rectangle " + text(rect) + " reaches outside the " +
                                    std::to_string(frame_.width()) + " x " + std::to_string(frame_.height()) +
                                    " screen");
    rgba_.resize(std::size_t(rect.width) * std::size_t(rect.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes are the one readback every GL ES implementation offers.
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    if (Status s = CheckGl("screen capture of " + text(rect)); !s) return s;

    Image image(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        // GL's row 0 is the bottom row; the picture's row 0 is the top.
        const std::uint8_t* from =
            rgba_.data() + std::size_t(rect.height - 1 - y) * std::size_t(rect.width) * 4;
        std::uint8_t* to = image.Row(y);
        for (int x = 0; x < rect.width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return image;
}

}  // namespace kivo
