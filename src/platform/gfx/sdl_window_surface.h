// A desktop window through SDL2 with a GL ES 3 context; presenting scales the renderer's frame into it.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/gl_surface.h"

struct SDL_Window;

namespace kivo {

class SdlWindowSurface : public GlSurface {
  public:
    // Opens a resizable window showing a frame of frameWidth x frameHeight, sized to fit the display at the
    // frame's shape, and makes its context current. An error when there is no display or no GL ES 3.
    static Result<std::unique_ptr<SdlWindowSurface>> Create(const std::string& title, int frameWidth,
                                                            int frameHeight);
    ~SdlWindowSurface() override;

    bool visible() const override { return true; }
    // Copies the frame into the window, letterboxed and scaled, and swaps.
    void Present(const RenderTarget& frame) override;
    // The window's drawable size in pixels.
    int windowWidth() const;
    int windowHeight() const;
    SDL_Window* window() const { return window_; }

  private:
    SdlWindowSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// True when SDL can reach a display (an X11 or Wayland session).
bool DisplayAvailable();

}  // namespace kivo
