// A headless GL frame for pixel tests: one EGL context for the whole test program, a frame of the asked
// size, the painter, and reading pixels back through the real capture.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/egl_headless_surface.h"
#include "platform/gfx/gl_screen_capture.h"
#include "platform/gfx/painter.h"
#include "platform/gfx/projection.h"
#include "platform/gfx/render_target.h"

namespace kivo::testing {

// The context is made once and kept: EGL displays live for the process anyway.
inline EglHeadlessSurface& SharedHeadlessGl() {
    static std::unique_ptr<EglHeadlessSurface> surface = [] {
        auto made = EglHeadlessSurface::Create();
        if (!made) ADD_FAILURE() << made.message();
        return made ? std::move(*made) : nullptr;
    }();
    if (!surface) throw std::runtime_error("no headless GL");
    return *surface;
}

class GlTestFrame : public ::testing::Test {
  protected:
    void Open(int width, int height, int samples = 1) {
        SharedHeadlessGl();
        auto target = RenderTarget::Create(width, height, samples);
        ASSERT_TRUE(target) << target.message();
        frame = std::make_unique<RenderTarget>(std::move(*target));
        frame->Bind();
        auto made = Painter::Create();
        ASSERT_TRUE(made) << made.message();
        painter = std::move(*made);
        painter->SetViewport({0, 0, float(width), float(height)});
        capture = std::make_unique<GlScreenCapture>(*frame);
    }
    void SetUp() override { Open(64, 48); }

    Image Read() {
        frame->Resolve();
        auto image = capture->Capture({0, 0, frame->width(), frame->height()});
        EXPECT_TRUE(image) << image.message();
        return image ? *image : Image();
    }
    // The pixel at (x, y) counted from the lower-left corner, as GL counts.
    static Color At(const Image& image, int x, int y) {
        const std::uint8_t* p = image.At(x, image.height - 1 - y);
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
    Mat4 Pixels() const { return PixelProjection(float(frame->width()), float(frame->height())); }

    std::unique_ptr<RenderTarget> frame;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<GlScreenCapture> capture;
};

inline void ExpectColor(Color actual, Color expected, float tolerance = 2.5f / 255) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

}  // namespace kivo::testing
