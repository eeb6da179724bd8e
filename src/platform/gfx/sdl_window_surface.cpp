// The SDL window and its GL ES context.
#include "platform/gfx/sdl_window_surface.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/present_frame.h"

namespace kivo {

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

Result<std::unique_ptr<SdlWindowSurface>> SdlWindowSurface::Create(const std::string& title, int frameWidth,
                                                                   int frameHeight) {
    using Failure = Result<std::unique_ptr<SdlWindowSurface>>;
    // EGL under X11 too, so the window's GL is the same GL ES the headless run uses.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Without a display SDL would fall back to drivers that show nothing to anyone.
    if (!DisplayAvailable())
        return Failure::Error("window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Failure::Error(std::string("window: no display: ") + SDL_GetError());
    std::unique_ptr<SdlWindowSurface> surface(new SdlWindowSurface);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // A phone-shaped frame is taller than most displays: fit it into nine tenths of the usable area.
    SDL_Rect usable{0, 0, frameWidth, frameHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const double scale = std::min({1.0, 0.9 * usable.w / frameWidth, 0.9 * usable.h / frameHeight});
    const int w = std::max(1, int(frameWidth * scale)), h = std::max(1, int(frameHeight * scale));
    surface->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!surface->window_) return Failure::Error(std::string("window: cannot open one: ") + SDL_GetError());
    surface->context_ = SDL_GL_CreateContext(surface->window_);
    if (!surface->context_)
        return Failure::Error(std::string("window: no GL ES 3 context: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(surface->window_, surface->context_) != 0)
        return Failure::Error(std::string("window: cannot use its GL context: ") + SDL_GetError());
    // Frames are paced by the program's own clock; waiting for the display as well would halve the rate
    // whenever a frame misses it.
    SDL_GL_SetSwapInterval(0);
    return surface;
}

SdlWindowSurface::~SdlWindowSurface() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindowSurface::windowWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindowSurface::windowHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlWindowSurface::Present(const RenderTarget& frame) {
    const int w = windowWidth(), h = windowHeight();
    PresentLetterboxed(frame, 0, w, h);
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer());
}

}  // namespace kivo
