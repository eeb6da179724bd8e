// Opening the window or the headless context and the renderer on it.
#include "main/display.h"

#include "host/services/debug_log.h"
#include "main/program.h"
#include "platform/desktop/sdl_input.h"
#include "platform/gfx/egl_headless_surface.h"
#include "platform/gfx/gl_scene_renderer.h"
#include "platform/gfx/sdl_window_surface.h"

namespace kivo {

Result<std::unique_ptr<ProgramDisplay>> ProgramDisplay::Open(DisplayMode mode, int width, int height,
                                                             int samples) {
    std::unique_ptr<ProgramDisplay> d(new ProgramDisplay(width, height));
    if (mode == DisplayMode::Window || (mode == DisplayMode::Auto && DisplayAvailable())) {
        auto window = SdlWindowSurface::Create("Kivo " + ProgramVersion(), width, height);
        if (window) {
            d->input_ = std::make_unique<SdlInput>((*window)->window(), width, height);
            d->surface_ = std::move(*window);
        } else if (mode == DisplayMode::Window) {
            return window.status();
        } else {
            Debug::LogWarning(window.message() + "; running headless");
        }
    }
    if (!d->surface_) {
        auto headless = EglHeadlessSurface::Create();
        if (!headless) {
            Debug::LogWarning(headless.message() + "; nothing is drawn and photos stay black");
            return d;
        }
        d->surface_ = std::move(*headless);
    }
    auto renderer = GlSceneRenderer::Create(width, height, DefaultFontFolder(), samples);
    if (!renderer) {
        if (mode == DisplayMode::Window) return renderer.status();
        Debug::LogWarning(renderer.message() + "; nothing is drawn and photos stay black");
        return d;
    }
    d->renderer_ = std::move(*renderer);
    return d;
}

ProgramDisplay::ProgramDisplay(int width, int height) : screen_(width, height) {}

ProgramDisplay::~ProgramDisplay() {
    // The renderer's GL objects go while their context is still there.
    renderer_.reset();
    input_.reset();
    surface_.reset();
}

SceneRenderer* ProgramDisplay::renderer() {
    return renderer_.get();
}
ScreenCapture* ProgramDisplay::capture() {
    return renderer_ ? &renderer_->capture() : nullptr;
}
InputSource& ProgramDisplay::input() {
    return input_ ? static_cast<InputSource&>(*input_) : noInput_;
}
bool ProgramDisplay::closeRequested() const {
    return input_ && input_->closeRequested();
}
bool ProgramDisplay::inBackground() const {
    return input_ && input_->inBackground();
}
void ProgramDisplay::WaitForEvents(int milliseconds) {
    if (input_) input_->WaitForEvents(milliseconds);
}

void ProgramDisplay::SetSceneScale(float scale) {
    if (renderer_) renderer_->SetSceneScale(scale);
}
void ProgramDisplay::SetDrawProfile(DrawProfile* profile) {
    if (renderer_) renderer_->SetProfile(profile);
}
float ProgramDisplay::sceneScale() const {
    return renderer_ ? renderer_->sceneScale() : 1;
}
bool ProgramDisplay::scaleMattered() const {
    return renderer_ && renderer_->scaleMattered();
}

void ProgramDisplay::Present() {
    if (surface_ && renderer_) surface_->Present(renderer_->frame());
}

Status ProgramDisplay::WriteScreenshot(const std::string& path, PngEncoder& png, FileSystem& files) {
    if (!renderer_) return Status::Error("screenshot " + path + ": nothing is drawn");
    auto image = renderer_->capture().Capture({0, 0, screen_.width(), screen_.height()});
    if (!image) return Status::Error("screenshot " + path + ": " + image.message());
    auto bytes = png.Encode(*image);
    if (!bytes) return Status::Error("screenshot " + path + ": " + bytes.message());
    return files.WriteAtomic(path, *bytes);
}

}  // namespace kivo
