// The desktop's renderer behind the host's drawing seam: draws each frame's draw list with GL ES 3 into the
// offscreen frame (cameras by depth into their viewports, the camera picture behind the scene, meshes, then
// the interfaces in hierarchy order with the controls' marks), which the capture reads and the surface
// presents. It reads the draw list only: no node, no component.
//
// The meshes (the 3D layer) of a pass with a shaded model can be drawn at a lower scale, into a frame of
// their own, and laid over the full-size frame where they reach, so that a slow machine shades fewer of their
// pixels. The camera pictures and the interfaces are always drawn at full size (stretching a smaller drawing
// of them over the frame would cost a software rasteriser as much as drawing them), so text and pictures
// stay sharp. The drawing order holds: a pass's meshes are laid over its camera picture before its widgets.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "host/draw_list.h"
#include "host/services/scene_renderer.h"
#include "platform/gfx/clear_plan.h"
#include "platform/gfx/draw_profile.h"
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

    // The scale of the meshes from now on, kept in [kMinSceneScale, 1]; 1 draws everything at full size.
    static constexpr float kMinSceneScale = 0.5f;
    void SetSceneScale(float scale);
    float sceneScale() const { return sceneScale_; }
    // Whether the last frame drew meshes that a scale below 1 draws scaled: on other frames the scale
    // changes nothing.
    bool scaleMattered() const { return scaleMattered_; }

    // Times each step of the frames drawn from now on into `profile` (none: stops); slows drawing down.
    void SetProfile(DrawProfile* profile) { profile_ = profile; }

    const RenderTarget& frame() const { return frame_; }
    ScreenCapture& capture() { return capture_; }
    Painter& painter() { return *painter_; }

    // The font files for a family name: "DejaVu Sans" is DejaVuSans.ttf, "DejaVu Sans Bold"
    // DejaVuSans-Bold.ttf.
    static std::vector<std::string> FontFileNames(const std::string& family);

  private:
    GlSceneRenderer(RenderTarget frame, std::unique_ptr<Painter> painter, std::string fontFolder);
    // Clears what `clears` says inside the viewport set (`where` names it for the profile).
    void Clear(Clears clears, Color color, Rect where);
    // `scaled`: its meshes are drawn into the scaled frame.
    void DrawPass(const CameraPass& pass, Clears clears, bool scaled);
    void DrawMeshes(const CameraPass& pass, const Mat4& viewProjection);
    // Draws the pass's meshes into the scaled frame, inside the rectangle they reach, and lays that over
    // the frame.
    void DrawScaledMeshes(const CameraPass& pass, const Mat4& viewProjection);
    // Clears the scaled meshes' depth inside `region` (window pixels) where meshes have drawn.
    void CleanScaledDepth(Rect region);
    // The widgets in order, inside `viewport` (window pixels); each cut widget within its clip too.
    void DrawWidgets(const std::vector<WidgetDraw>& widgets, const Mat4& pixelsToClip, Rect viewport);
    void DrawPicture(const WidgetDraw& widget, const Mat4& pixelsToClip);
    void DrawText(const WidgetDraw& widget, const Mat4& pixelsToClip);
    // Marks the step just drawn, covering `pixels` (window pixels), in the profile when there is one.
    void Profiled(const char* what, Rect pixels);
    GLuint TextureOf(const Texture& picture);
    Font& FontFor(const std::string& family);

    RenderTarget frame_;
    // The scaled frame, made at the first scaled frame and again when the scale changes.
    std::optional<RenderTarget> scaled_;
    float sceneScale_ = 1;
    // Whether this frame draws meshes scaled; the window pixels where the scaled frame's depth may not be
    // clear (none: clear everywhere), kept from frame to frame; whether this frame's start cleared them.
    bool scaling_ = false;
    std::optional<Rect> scaledDepthUsed_;
    bool scaledDepthFresh_ = false;
    bool scaleMattered_ = false;
    std::unique_ptr<Painter> painter_;
    GlScreenCapture capture_;
    std::string fontFolder_;
    std::map<std::string, Font*> fontsByFamily_;
    std::map<std::string, std::unique_ptr<Font>> fontsByFile_;
    Font* defaultFont_ = nullptr;
    DrawProfile* profile_ = nullptr;
};

}  // namespace kivo
