// Where GL runs and where a finished frame goes: an EGL context without a window, or an SDL window.
#pragma once

#include "platform/gfx/render_target.h"

namespace kivo {

class GlSurface {
  public:
    virtual ~GlSurface() = default;
    // True when frames are shown to a person (a window); a headless surface shows nothing.
    virtual bool visible() const = 0;
    // Shows the finished frame. Called after the frame's end-of-frame routines, so the frame a capture
    // reads is the one shown.
    virtual void Present(const RenderTarget& frame) = 0;
};

}  // namespace kivo
