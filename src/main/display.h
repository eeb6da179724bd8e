// The program's display: a window when there is a display (or when asked for), else a headless GL context
// (on the web page, its canvas); the renderer drawing into it, the screen capture, the input it gives,
// presenting and screenshots; and the program's sound output. Each platform's file opens them
// (desktop_display.cpp, web/web_display.cpp); the rest is shared (display.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/result.h"
#include "host/services/audio_output.h"
#include "host/services/file_system.h"
#include "host/services/gallery.h"
#include "host/services/input.h"
#include "host/services/permissions.h"
#include "host/services/png_encoder.h"
#include "host/services/scene_renderer.h"
#include "host/services/screen.h"
#include "host/services/screen_capture.h"
#include "host/services/share_sheet.h"

namespace kivo {

enum class DisplayMode { Auto, Window, Headless };

class DrawProfile;
class GlSurface;
class GlSceneRenderer;
class Scene;

// The input of a window (or a page): the host's input, and the window's own state.
class WindowInput : public InputSource {
  public:
    // True once the window was asked to close.
    virtual bool closeRequested() const = 0;
    // True while the window is minimised, hidden or not focused.
    virtual bool inBackground() const = 0;
    // Waits up to `milliseconds` for the window's next event (a paused program draws no frames).
    virtual void WaitForEvents(int milliseconds) = 0;
};

// The program's sound: the players' output, held where it is while the program is paused.
class ProgramAudio : public AudioOutput {
  public:
    virtual void SetPaused(bool paused) = 0;
};
// A platform's player (one with SetPaused) as the program's sound.
template <class Output>
class PlatformProgramAudio : public ProgramAudio {
  public:
    void Play(const void* voice, const AudioClip& clip, float volume, bool loop) override {
        output_.Play(voice, clip, volume, loop);
    }
    void SetVolume(const void* voice, float volume) override { output_.SetVolume(voice, volume); }
    void Stop(const void* voice) override { output_.Stop(voice); }
    void SetPaused(bool paused) override { output_.SetPaused(paused); }

  private:
    Output output_;
};

// What one pass of a run did: drew a frame or waited while the program is paused, or ended the run.
struct RunPass {
    std::optional<int> exitCode;  // set once the run is over
    bool drewFrame = false;
};
// Plays a run's passes until one gives the exit code. The desktop plays them in a loop, a window's frames
// at most one each `period` seconds, and returns the code; a web page plays one on each of the browser's
// animation frames and never returns (the page ends the run).
int DriveFrames(const std::function<RunPass()>& pass, double period, bool windowed);

// False on a web page without threads: cameras and trackers step on the frame loop.
bool PlatformHasThreads();
// The platform's files: the desktop's as they are; a web page's keep the data and preferences folders in
// the browser's storage, written through after each change.
std::unique_ptr<FileSystem> OpenProgramFiles();
// Called once the first screen is loaded: a web page answers its test hooks from the scene (the screen,
// the frame, `visiblePanels()`, nodes' rectangles) and holds screen changes until that screen's data package
// has arrived. The desktop does nothing.
void AttachPlatform(Scene& scene, std::function<std::string()> visiblePanels);

// The platform's sound device; a machine without one gets a silent output (and a warning).
std::unique_ptr<ProgramAudio> OpenProgramAudio();

// Where the user's photos go and who grants the camera: the desktop's folders and opener, or the browser's
// downloads, share sheet and prompt. A web page also adds its cameras as camera sources ("web:rear",
// "web:front"), which its page options name.
struct ProgramOutlets {
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<Gallery> gallery;
    std::unique_ptr<ShareSheet> shareSheet;
};
ProgramOutlets OpenProgramOutlets(const FileSystem& files);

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
    std::unique_ptr<WindowInput> input_;
    NoInput noInput_;
};

}  // namespace kivo
