// The canvas's WebGL2 context.
#include "platform/web/webgl_surface.h"

#include <emscripten/html5.h>

#include "platform/gfx/present_frame.h"

namespace kivo {

Result<std::unique_ptr<WebGlSurface>> WebGlSurface::Create(const std::string& canvas) {
    using Failure = Result<std::unique_ptr<WebGlSurface>>;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own frame and copies it here: the canvas needs neither depth nor
    // smoothing of its own.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    // Kept after presenting, so a capture of the page (a screenshot) shows the frame.
    attributes.preserveDrawingBuffer = true;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    std::unique_ptr<WebGlSurface> surface(new WebGlSurface);
    surface->canvas_ = canvas;
    surface->context_ = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (surface->context_ <= 0)
        return Failure::Error("canvas " + canvas + ": this browser gives no WebGL2 context (error " +
                              std::to_string(int(surface->context_)) + ")");
    if (emscripten_webgl_make_context_current(surface->context_) != EMSCRIPTEN_RESULT_SUCCESS)
        return Failure::Error("canvas " + canvas + ": cannot use its WebGL2 context");
    return surface;
}

WebGlSurface::~WebGlSurface() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebGlSurface::Present(const RenderTarget& frame) {
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(context_, &w, &h);
    PresentLetterboxed(frame, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer());
}

}  // namespace kivo
