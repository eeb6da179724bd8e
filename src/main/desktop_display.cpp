// The desktop's display and sound: an SDL window or a headless EGL context, the renderer on it, and SDL's
// sound device.
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "host/services/debug_log.h"
#include "main/display.h"
#include "main/program.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/desktop_gallery.h"
#include "platform/desktop/desktop_permissions.h"
#include "platform/desktop/desktop_share_sheet.h"
#include "platform/desktop/sdl_audio_output.h"
#include "platform/desktop/sdl_input.h"
#include "platform/gfx/egl_headless_surface.h"
#include "platform/gfx/gl_scene_renderer.h"
#include "platform/gfx/sdl_window_surface.h"

namespace kivo {

namespace {

// Owns an SdlInput and forwards to it, which lets ProgramDisplay hold the window's input through
// the WindowInput interface.
class SdlWindowInput : public WindowInput {
  public:
    SdlWindowInput(SDL_Window* window, int width, int height) : input_(window, width, height) {}
    InputState Poll() override { return input_.Poll(); }
    bool closeRequested() const override { return input_.closeRequested(); }
    bool inBackground() const override { return input_.inBackground(); }
    void WaitForEvents(int milliseconds) override { input_.WaitForEvents(milliseconds); }

  private:
    SdlInput input_;
};

}  // namespace

int DriveFrames(const std::function<RunPass()>& pass, double period, bool windowed) {
    using Clock = std::chrono::steady_clock;
    // The period is in seconds and is cut down to whole clock ticks: 0.02 becomes 20,000,000 on a
    // nanosecond clock.
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    auto nextFrame = Clock::now();
    for (;;) {
        const RunPass done = pass();
        // Tests whether a code is set, not its value, so exit code 0 ends the run too.
        if (done.exitCode) return *done.exitCode;
        // Headless runs go unpaced, and so does a pass that drew nothing.
        if (windowed && done.drewFrame) {
            // A machine slower than --fps draws as fast as it can, never catching up in a burst.
            nextFrame = std::max(nextFrame + step, Clock::now());
            // With a 20 ms step and the last slot at 100 ms, a pass ending at 112 sleeps until
            // 120. One ending at 130 moves the slot to 130 and goes on without sleeping.
            std::this_thread::sleep_until(nextFrame);
        }
    }
}

bool PlatformHasThreads() {
    return true;
}

std::unique_ptr<FileSystem> OpenProgramFiles() {
    return std::make_unique<DesktopFileSystem>();
}

void AttachPlatform(Scene&, std::function<std::string()>) {}

std::unique_ptr<ProgramAudio> OpenProgramAudio() {
    return std::make_unique<PlatformProgramAudio<SdlAudioOutput>>();
}

ProgramOutlets OpenProgramOutlets(const FileSystem&) {
    return {std::make_unique<DesktopPermissions>(), std::make_unique<DesktopGallery>(),
            std::make_unique<DesktopShareSheet>()};
}

Result<std::unique_ptr<ProgramDisplay>> ProgramDisplay::Open(DisplayMode mode, int width, int height,
                                                             int samples) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ProgramDisplay> d(new ProgramDisplay(width, height));
    if (mode == DisplayMode::Window || (mode == DisplayMode::Auto && DisplayAvailable())) {
        auto window = SdlWindowSurface::Create("Kivo " + ProgramVersion(), width, height);
        if (window) {
            // The window pointer must be read before the next line moves the surface out and
            // leaves *window empty.
            d->input_ = std::make_unique<SdlWindowInput>((*window)->window(), width, height);
            d->surface_ = std::move(*window);
        } else if (mode == DisplayMode::Window) {
            // Only an explicit Window mode reports the failure; Auto goes on with surface_ still
            // empty and so reaches the headless branch below.
            return window.status();
        } else {
            Debug::LogWarning(window.message() + "; running headless");
        }
    }
    if (!d->surface_) {
        auto headless = EglHeadlessSurface::Create();
        if (!headless) {
            Debug::LogWarning(headless.message() + "; nothing is drawn and photos stay black");
            // Still a success for the caller: renderer() and capture() give null, Present does
            // nothing and WriteScreenshot returns an error.
            return d;
        }
        d->surface_ = std::move(*headless);
    }
    // Comes after the surface, whose GL context the renderer's objects need.
    auto renderer = GlSceneRenderer::Create(width, height, DefaultFontFolder(), samples);
    if (!renderer) {
        if (mode == DisplayMode::Window) return renderer.status();
        Debug::LogWarning(renderer.message() + "; nothing is drawn and photos stay black");
        // The surface and any window input are kept, so a window opened in Auto mode still reports
        // input and close requests although nothing is drawn into it.
        return d;
    }
    d->renderer_ = std::move(*renderer);
    return d;
}

}  // namespace kivo
