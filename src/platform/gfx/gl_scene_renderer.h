// The desktop's renderer behind the host's drawing seam: draws each frame's draw list with GL ES 3 into the
// offscreen frame (cameras by depth into their viewports, the camera picture behind the scene, meshes, then
// the interfaces in hierarchy order with the controls' marks), which the capture reads and the surface
// presents. It reads the draw list only: no node, no component.
//
// Everything but text (the camera pictures, the meshes, the interfaces' pictures) can be drawn at a lower
// scale into a frame of its own, cleared to transparent, and laid over the full-size frame, so that a slow
// machine draws fewer pixels; text is always drawn at full size, so it stays sharp. Texts wait until the end
// of the frame, or until something to be drawn scaled would cover one, and are drawn after what was drawn
// scaled is laid over the frame: what is drawn stays in its order wherever it overlaps.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "host/draw_list.h"
#include "host/services/scene_renderer.h"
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

    // The scale of everything but text from now on, kept in [kMinSceneScale, 1]; 1 draws everything at full
    // size.
    static constexpr float kMinSceneScale = 0.5f;
    void SetSceneScale(float scale);
    float sceneScale() const { return sceneScale_; }

    const RenderTarget& frame() const { return frame_; }
    ScreenCapture& capture() { return capture_; }
    Painter& painter() { return *painter_; }

    // The font files for a family name: "DejaVu Sans" is DejaVuSans.ttf, "DejaVu Sans Bold"
    // DejaVuSans-Bold.ttf.
    static std::vector<std::string> FontFileNames(const std::string& family);

  private:
    GlSceneRenderer(RenderTarget frame, std::unique_ptr<Painter> painter, std::string fontFolder);
    enum class Target { Frame, Scaled };
    void DrawPass(const CameraPass& pass);
    // Draws into `target` from now on, inside the viewport `vp` and cut to `cut` (window pixels).
    void Aim(Target target, Rect vp, Rect cut);
    // Lays what was drawn scaled since the last time over the frame.
    void ShowScaled();
    // Lays what was drawn scaled over the frame and draws the waiting texts over it.
    void DrawWaitingTexts();
    // Draws the waiting texts first when one lies under `reach` (window pixels).
    void BeforeCovering(Rect reach);
    // The widgets in order, inside `viewport` (window pixels); each cut widget within its clip too.
    void DrawWidgets(const std::vector<WidgetDraw>& widgets, const Mat4& pixelsToClip, Rect viewport);
    void DrawPicture(const WidgetDraw& widget, const Mat4& pixelsToClip);
    void DrawText(const WidgetDraw& widget, const Mat4& pixelsToClip);
    GLuint TextureOf(const Texture& picture);
    Font& FontFor(const std::string& family);

    RenderTarget frame_;
    // The scaled frame, made at the first scaled frame and again when the scale changes.
    std::optional<RenderTarget> scaled_;
    float sceneScale_ = 1;
    // This frame's drawing: whether it draws scaled, into which frame, the window pixels drawn scaled and
    // not yet laid over the frame, and those laid over it but not yet cleared from the scaled frame.
    bool scaling_ = false;
    Target target_ = Target::Frame;
    std::optional<Rect> drawn_, shown_;
    bool textDrawn_ = false;  // a waiting text has been drawn over the frame
    struct WaitingText {
        const WidgetDraw* widget;
        Mat4 pixelsToClip;
        Rect viewport, cut;
    };
    std::vector<WaitingText> texts_;
    std::unique_ptr<Painter> painter_;
    GlScreenCapture capture_;
    std::string fontFolder_;
    std::map<std::string, Font*> fontsByFamily_;
    std::map<std::string, std::unique_ptr<Font>> fontsByFile_;
    Font* defaultFont_ = nullptr;
};

}  // namespace kivo
