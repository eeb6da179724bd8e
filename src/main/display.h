// The program's display: a window when there is a display (or when asked for), else a headless GL context;
// the renderer drawing into it, the screen capture, the input it gives, presenting and screenshots.
#pragma once

#include <memory>
#include <string>

#include "host/result.h"
#include "host/services/file_system.h"
#include "host/services/input.h"
#include "host/services/png_encoder.h"
#include "host/services/scene_renderer.h"
#include "host/services/screen.h"
#include "host/services/screen_capture.h"

namespace kivo {

enum class DisplayMode { Auto, Window, Headless };

class DrawProfile;
class GlSurface;
class GlSceneRenderer;
class SdlInput;

// A portrait screen of a fixed size in pixels.
class FixedScreen : public Screen {
  public:
    FixedScreen(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    ScreenOrientation orientation() const override {
        return width_ > height_ ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }

  private:
    int width_, height_;
};

class ProgramDisplay {
  public:
    // Auto opens a window when a display is there and falls back to headless when that fails; Window
    // fails without one. Headless without any GL draws nothing and says so (the run goes on).
    // `samples` a pixel as GlSceneRenderer::Create takes them (0: chosen by the renderer).
    static Result<std::unique_ptr<ProgramDisplay>> Open(DisplayMode mode, int width, int height,
                                                        int samples = 0);
    ~ProgramDisplay();

    Screen& screen() { return screen_; }
    // None when nothing can be drawn.
    SceneRenderer* renderer();
    ScreenCapture* capture();
    InputSource& input();
    bool windowed() const { return input_ != nullptr; }
    // True once the window was asked to close.
    bool closeRequested() const;
    // True while the window is minimised or in the background; never without a window.
    bool inBackground() const;
    // A paused program's wait: up to `milliseconds` for the window's next event.
    void WaitForEvents(int milliseconds);
    // Shows the drawn frame in the window (after the frame's end-of-frame routines).
    void Present();
    // The scale the meshes are drawn at (GlSceneRenderer::SetSceneScale); 1 without a renderer.
    void SetSceneScale(float scale);
    float sceneScale() const;
    // Whether the last frame drew what the scale applies to (GlSceneRenderer::scaleMattered).
    bool scaleMattered() const;
    // Times each drawing step from now on (GlSceneRenderer::SetProfile); nothing without a renderer.
    void SetDrawProfile(DrawProfile* profile);
    // Writes the drawn screen as a PNG file.
    Status WriteScreenshot(const std::string& path, PngEncoder& png, FileSystem& files);

  private:
    ProgramDisplay(int width, int height);

    class NoInput : public InputSource {
      public:
        InputState Poll() override { return {}; }
    };

    FixedScreen screen_;
    std::unique_ptr<GlSurface> surface_;
    std::unique_ptr<GlSceneRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    NoInput noInput_;
};

}  // namespace kivo
