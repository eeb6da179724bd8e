// The screen capture of the desktop program: reads the renderer's finished frame back with glReadPixels.
#pragma once

#include <vector>

#include "host/services/screen_capture.h"
#include "platform/gfx/render_target.h"

namespace kivo {

class GlScreenCapture : public ScreenCapture {
  public:
    // Reads from `frame`, which must outlive the capture; the frame's GL context must be current.
    explicit GlScreenCapture(const RenderTarget& frame) : frame_(frame) {}
    Result<Image> Capture(const ScreenRect& rect) override;

  private:
    const RenderTarget& frame_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace kivo
