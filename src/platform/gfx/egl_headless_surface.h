// A GL ES 3 context through EGL without any window: Mesa's surfaceless platform, so machines without a
// display (CI, servers) draw real pixels into the renderer's offscreen frame.
#pragma once

#include <memory>

#include "platform/gfx/gl_surface.h"

namespace kivo {

class EglHeadlessSurface : public GlSurface {
  public:
    // Makes the context current on this thread. An error naming the EGL step that failed.
    static Result<std::unique_ptr<EglHeadlessSurface>> Create();
    ~EglHeadlessSurface() override;

    bool visible() const override { return false; }
    void Present(const RenderTarget&) override;

  private:
    EglHeadlessSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace kivo
