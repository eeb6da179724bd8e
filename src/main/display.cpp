// The display's parts every platform shares: the renderer, its capture, presenting and screenshots.
#include "main/display.h"

#include "platform/gfx/gl_scene_renderer.h"
#include "platform/gfx/gl_surface.h"

namespace kivo {

ProgramDisplay::ProgramDisplay(int width, int height) : screen_(width, height) {}

ProgramDisplay::~ProgramDisplay() {
    // The renderer's GL objects go while their context is still there.
    renderer_.reset();
    // Goes before the surface because the window input was built on the window pointer that the
    // surface handed out.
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
    // Without a window the caller gets noInput_, whose Poll returns a default InputState, so the
    // reference is valid either way. The cast gives both branches one common type.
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
float ProgramDisplay::sceneScale() const {
    return renderer_ ? renderer_->sceneScale() : 1;
}

void ProgramDisplay::Present() {
    // Both are tested because a surface can exist without a renderer, when creating the renderer
    // failed outside Window mode.
    if (surface_ && renderer_) surface_->Present(renderer_->frame());
}

Status ProgramDisplay::WriteScreenshot(const std::string& path, PngEncoder& png, FileSystem& files) {
    if (!renderer_) return Status::Error("screenshot " + path + ": nothing is drawn");
    // Captures the full screen size given at construction, starting at 0, 0.
    auto image = renderer_->capture().Capture({0, 0, screen_.width(), screen_.height()});
    if (!image) return Status::Error("screenshot " + path + ": " + image.message());
    auto bytes = png.Encode(*image);
    if (!bytes) return Status::Error("screenshot " + path + ": " + bytes.message());
    // Capture and encoding errors gain the path above; a write error is passed on as WriteAtomic
    // reports it.
    return files.WriteAtomic(path, *bytes);
}

}  // namespace kivo
