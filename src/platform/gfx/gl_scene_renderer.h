// The desktop's renderer behind the host's drawing seam: draws each frame's draw list with GL ES 3 into the
// offscreen frame (cameras by depth into their viewports, the camera picture behind the scene, meshes, then
// the interfaces in hierarchy order with the controls' marks), which the capture reads and the surface
// presents. It reads the draw list only: no node, no component.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/draw_list.h"
#include "host/scene_renderer.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gl_screen_capture.h"
#include "platform/gfx/painter.h"
#include "platform/gfx/render_target.h"

namespace kivo {

class GlSceneRenderer : public SceneRenderer {
  public:
    // Samples a pixel for smooth edges on mesh outlines and turned pictures, where the GPU draws them at
    // little cost.
    static constexpr int kGpuSamples = 4;
    // Asks for kGpuSamples on a GPU and one sample on a software rasteriser, where four samples double
    // the frame's time.
    static constexpr int kAutoSamples = 0;

    // A renderer drawing frames of width x height pixels, `samples` a pixel (or kAutoSamples), with fonts
    // from `fontFolder`; needs a current GL ES 3 context. An error when the frame, the shaders or the
    // default font cannot be made.
    static Result<std::unique_ptr<GlSceneRenderer>> Create(
        int width, int height, const std::string& fontFolder = DefaultFontFolder(),
        int samples = kAutoSamples);

    void Draw(const DrawList& frame) override;

    const RenderTarget& frame() const { return frame_; }
    ScreenCapture& capture() { return capture_; }
    Painter& painter() { return *painter_; }

    // The font files for a family name: "DejaVu Sans" is DejaVuSans.ttf, "DejaVu Sans Bold"
    // DejaVuSans-Bold.ttf.
    static std::vector<std::string> FontFileNames(const std::string& family);

  private:
    GlSceneRenderer(RenderTarget frame, std::unique_ptr<Painter> painter, std::string fontFolder);
    void DrawPass(const CameraPass& pass);
    // The widgets in order, inside `viewport` (window pixels); each cut widget within its clip too.
    void DrawWidgets(const std::vector<WidgetDraw>& widgets, const Mat4& pixelsToClip, Rect viewport);
    void DrawPicture(const WidgetDraw& widget, const Mat4& pixelsToClip);
    void DrawText(const WidgetDraw& widget, const Mat4& pixelsToClip);
    GLuint TextureOf(const Texture& picture);
    Font& FontFor(const std::string& family);

    RenderTarget frame_;
    std::unique_ptr<Painter> painter_;
    GlScreenCapture capture_;
    std::string fontFolder_;
    std::map<std::string, Font*> fontsByFamily_;
    std::map<std::string, std::unique_ptr<Font>> fontsByFile_;
    Font* defaultFont_ = nullptr;
};

}  // namespace kivo
