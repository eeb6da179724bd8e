// Presenting: the finished frame fills its letterbox on a window of another size, whatever scissor the
// frame's drawing left on.
#include "platform/gfx/present_frame.h"

#include <gtest/gtest.h>

#include "gl_test_frame.h"

namespace kivo::testing {
namespace {

class Presenting : public GlTestFrame {};

TEST_F(Presenting, AWindowLargerThanTheFrameShowsAllOfItBetweenBlackBars) {
    Open(32, 64);
    painter->Clear({1, 1, 1, 1});
    // The last drawing cut to a corner of the frame leaves the scissor there.
    painter->SetViewport({0, 0, 8, 8});
    auto window = RenderTarget::Create(128, 128);
    ASSERT_TRUE(window) << window.message();
    PresentLetterboxed(*frame, window->framebuffer(), 128, 128);

    GlScreenCapture windowCapture(*window);
    auto image = windowCapture.Capture({0, 0, 128, 128});
    ASSERT_TRUE(image) << image.message();
    // The frame's shape fits as 64 x 128 in the middle: x 32 to 96.
    for (auto [x, y, white] :
         {std::tuple{64, 120, true}, {33, 1, true}, {95, 126, true}, {16, 64, false}, {112, 64, false}})
        EXPECT_EQ(At(*image, x, y).r > 0.5f, white) << "(" << x << ", " << y << ")";
}

}  // namespace
}  // namespace kivo::testing
