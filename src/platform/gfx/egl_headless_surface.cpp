// The surfaceless EGL context.
#include "platform/gfx/egl_headless_surface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

namespace kivo {

namespace {

// Brings up a GL ES 3 context that has no window or surface, reporting each failed step as text
// with EGL's error code. Create opens the display, initialises EGL, picks a configuration, then
// makes the context and binds it to the calling thread. The half-built object owns what exists so
// far, so an early return cleans up through the destructor.
std::string EglError(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", eglGetError());
    return std::string("headless GL: ") + step + " failed (EGL error " + code + ")";
}

}  // namespace

Result<std::unique_ptr<EglHeadlessSurface>> EglHeadlessSurface::Create() {
    using Failure = Result<std::unique_ptr<EglHeadlessSurface>>;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return Failure::Error("headless GL: EGL has no platform displays");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return Failure::Error(EglError("opening the surfaceless display"));
    if (!eglInitialize(display, nullptr, nullptr)) return Failure::Error(EglError("initialising EGL"));

    // The object exists before the remaining steps so that its destructor undoes them on failure.
    // The error text is built before that destructor runs, so eglGetError still reports the failed
    // step.
    std::unique_ptr<EglHeadlessSurface> surface(new EglHeadlessSurface);
    surface->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return Failure::Error(EglError("choosing GL ES"));
    // The surface type must be given as 0: EGL's default asks for window support, which a
    // surfaceless configuration need not have.
    const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configWanted, &config, 1, &configs) || configs < 1)
        return Failure::Error(EglError("finding a GL ES 3 configuration"));
    const EGLint contextWanted[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
    if (context == EGL_NO_CONTEXT) return Failure::Error(EglError("creating a GL ES 3 context"));
    surface->context_ = context;
    // With no surface bound there is no default framebuffer to draw to, so rendering needs a
    // framebuffer object.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Failure::Error(EglError("making the context current"));
    return surface;
}

EglHeadlessSurface::~EglHeadlessSurface() {
    if (!display_) return;
    // Unbinding comes first because EGL only marks a current context for deletion and keeps it
    // alive until it is released.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The display stays initialised: EGL keeps one per process, and other contexts may live on it.
    if (context_) eglDestroyContext(display_, context_);
}

void EglHeadlessSurface::Present(const RenderTarget&) {
    // Nothing to show; finishing the commands keeps a headless run's frames as long as a windowed one's.
    glFlush();
}

}  // namespace kivo
