// The page's canvas with a WebGL2 context (GL ES 3 to the renderer), made through emscripten's html5 API.
// Implements GlSurface: presenting letterboxes the finished frame onto the canvas's drawing buffer, which
// the browser shows after the animation frame. It does not size the canvas: the page does (index.html).
#pragma once

#include <emscripten/html5_webgl.h>

#include <memory>
#include <string>

#include "host/result.h"
#include "platform/gfx/gl_surface.h"

namespace kivo {

class WebGlSurface : public GlSurface {
  public:
    // The canvas by its CSS selector ("#canvas"). An error names what the browser lacks (no WebGL2).
    static Result<std::unique_ptr<WebGlSurface>> Create(const std::string& canvas);
    ~WebGlSurface() override;
    WebGlSurface(const WebGlSurface&) = delete;
    WebGlSurface& operator=(const WebGlSurface&) = delete;

    bool visible() const override { return true; }
    void Present(const RenderTarget& frame) override;

  private:
    WebGlSurface() = default;
    std::string canvas_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
};

}  // namespace kivo
