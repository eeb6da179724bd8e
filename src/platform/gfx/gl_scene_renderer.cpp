// Drawing the frame's draw list.
#include "platform/gfx/gl_scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "host/camera.h"
#include "host/camera_background_behaviour.h"
#include "host/debug_log.h"
#include "host/mesh.h"
#include "host/node.h"
#include "host/picture_lens.h"
#include "host/texture.h"
#include "host/ui/label.h"
#include "host/ui/screen_space.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"
#include "platform/gfx/projection.h"

namespace kivo {

namespace {

// Orthographic cameras see a generous depth range: interface-like scenes put things on both sides of the
// camera's plane.
constexpr float kOrthographicDepth = 1000;

Mat4 ProjectionOf(const Camera& camera, Rect viewport) {
    const float aspect = viewport.width / viewport.height;
    if (camera.orthographic) {
        const float h = camera.orthographicSize, w = h * aspect;
        return Orthographic(-w, w, -h, h, -kOrthographicDepth, kOrthographicDepth);
    }
    if (camera.pictureLens)
        return LensProjection(*camera.pictureLens, viewport, camera.nearClipPlane, camera.farClipPlane);
    return Perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
}

// The window pixels of a viewport to clip space.
Mat4 ViewportPixels(Rect viewport) {
    return Orthographic(viewport.x, viewport.x + viewport.width, viewport.y, viewport.y + viewport.height, -1,
                        1);
}

// A picture's part from its top-left corner as the quad's texture coordinates (v counts down from the top).
Rect SourceUv(Rect source, int width, int height) {
    const float w = float(std::max(1, width)), h = float(std::max(1, height));
    return {source.x / w, (source.y + source.height) / h, source.width / w, -source.height / h};
}

// The widget's node turned about z and mirrored by negative scales along its parents: the interface's
// rectangles stay upright, so the drawing applies both.
void TurnAndMirror(Quad& quad, const Node& node, Rect rect) {
    float sx = 1, sy = 1;
    for (const Node* n = &node; n; n = n->parent()) {
        sx *= n->localScale.x < 0 ? -1.f : 1.f;
        sy *= n->localScale.y < 0 ? -1.f : 1.f;
    }
    if (sx < 0) {
        std::swap(quad[0].u, quad[1].u);
        std::swap(quad[3].u, quad[2].u);
    }
    if (sy < 0) {
        std::swap(quad[0].v, quad[3].v);
        std::swap(quad[1].v, quad[2].v);
    }
    const float degrees = node.rotation().EulerAngles().z;
    if (std::fabs(std::remainder(degrees, 360.f)) < 1e-3f) return;
    const float rad = degrees * std::numbers::pi_v<float> / 180, c = std::cos(rad), s = std::sin(rad);
    const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    for (QuadVertex& v : quad) {
        const float x = v.x - cx, y = v.y - cy;
        v.x = cx + c * x - s * y;
        v.y = cy + s * x + c * y;
    }
}

TextStyle StyleOf(const Label& label, float canvasScale) {
    TextStyle style;
    style.fontSize = std::max(1, int(std::lround(label.fontSize * canvasScale)));
    const int a = int(label.alignment);
    style.horizontal = a % 3 == 0   ? HorizontalAlign::Left
                       : a % 3 == 1 ? HorizontalAlign::Center
                                    : HorizontalAlign::Right;
    style.vertical = a / 3 == 0   ? VerticalAlign::Top
                     : a / 3 == 1 ? VerticalAlign::Middle
                                  : VerticalAlign::Bottom;
    style.wrap = label.wrap;
    style.truncate = label.overflow != TextOverflow::Overflow;
    return style;
}

// The host's meshes carry no revision: a hash of their arrays tells a changed mesh (a few microseconds
// for a model of thousands of vertices, far less than sending it again).
std::uint64_t ContentHash(const Mesh& mesh) {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    const auto add = [&h](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            h = (h ^ word) * 0x100000001b3ULL;
            h ^= h >> 29;
        }
        for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
        h = (h ^ bytes) * 0x100000001b3ULL;
    };
    add(mesh.vertices().data(), mesh.vertices().size() * sizeof(Vec3));
    add(mesh.uv.data(), mesh.uv.size() * sizeof(Vec2));
    add(mesh.colors.data(), mesh.colors.size() * sizeof(Color));
    add(mesh.triangles.data(), mesh.triangles.size() * sizeof(int));
    return h;
}

MeshData MeshDataOf(const Mesh& mesh) {
    MeshData data;
    data.positions = mesh.vertices();
    // The host's texture coordinates count v up from the picture's bottom; textures hold the top row first.
    if (mesh.uv.size() == mesh.vertices().size())
        for (Vec2 uv : mesh.uv) data.uvs.push_back({uv.x, 1 - uv.y});
    for (int i : mesh.triangles) data.indices.push_back(i < 0 ? ~0u : std::uint32_t(i));
    if (mesh.colors.size() == mesh.vertices().size()) data.colors = mesh.colors;
    return data;
}

}  // namespace

std::vector<std::string> GlSceneRenderer::FontFileNames(const std::string& family) {
    std::string joined;
    for (char c : family)
        if (c != ' ') joined += c;
    std::vector<std::string> names{joined + ".ttf"};
    for (const char* style : {"Bold", "Oblique", "BoldOblique", "ExtraLight"}) {
        const std::string suffix = style;
        if (joined.size() > suffix.size() && joined.ends_with(suffix))
            names.push_back(joined.substr(0, joined.size() - suffix.size()) + "-" + suffix + ".ttf");
    }
    return names;
}

Result<std::unique_ptr<GlSceneRenderer>> GlSceneRenderer::Create(int width, int height,
                                                                 const std::string& fontFolder) {
    auto frame = RenderTarget::Create(width, height);
    if (!frame) return frame.status();
    frame->Bind();
    auto painter = Painter::Create();
    if (!painter) return painter.status();
    std::unique_ptr<GlSceneRenderer> r(
        new GlSceneRenderer(std::move(*frame), std::move(*painter), fontFolder));
    auto font = Font::Open(fontFolder + "/DejaVuSans.ttf");
    if (!font) return font.status();
    r->defaultFont_ = font->get();
    r->fontsByFile_["DejaVuSans.ttf"] = std::move(*font);
    r->fontsByFamily_[std::string(Label::kDefaultFont)] = r->defaultFont_;
    return r;
}

GlSceneRenderer::GlSceneRenderer(RenderTarget frame, std::unique_ptr<Painter> painter, std::string fontFolder)
    : frame_(std::move(frame)),
      painter_(std::move(painter)),
      capture_(frame_),
      fontFolder_(std::move(fontFolder)) {}

Font& GlSceneRenderer::FontFor(const std::string& family) {
    if (auto it = fontsByFamily_.find(family); it != fontsByFamily_.end()) return *it->second;
    Font* found = nullptr;
    for (const std::string& file : FontFileNames(family)) {
        if (auto it = fontsByFile_.find(file); it != fontsByFile_.end()) {
            found = it->second.get();
            break;
        }
        if (auto font = Font::Open(fontFolder_ + "/" + file)) {
            found = font->get();
            fontsByFile_[file] = std::move(*font);
            break;
        }
    }
    if (!found) {
        Debug::LogWarning("text: no font '" + family + "' in " + fontFolder_ + "; drawing it in " +
                          std::string(Label::kDefaultFont));
        found = defaultFont_;
    }
    fontsByFamily_[family] = found;
    return *found;
}

GLuint GlSceneRenderer::TextureOf(const Texture& picture) {
    if (const std::uintptr_t handle = picture.platformHandle()) return GLuint(handle);
    const PixelView view = picture.pixels();
    return painter_->textures().Get(
        {&picture, picture.revision(), view.width, view.height,
         view.format == PixelFormat::Rgba8 ? PixelLayout::Rgba8 : PixelLayout::Rgb8, view.data,
         view.rowBytes});
}

void GlSceneRenderer::Draw(const DrawList& list) {
    frame_.Bind();
    const Rect whole{0, 0, float(frame_.width()), float(frame_.height())};
    painter_->SetViewport(whole);
    painter_->Clear({0, 0, 0, 1});
    for (const CameraPass& pass : list.cameras) DrawPass(pass);
    painter_->SetViewport(whole);
    DrawWidgets(list.overlay, PixelProjection(whole.width, whole.height), whole);
    painter_->EndFrame();
    ++frameCount_;
}

void GlSceneRenderer::DrawPass(const CameraPass& pass) {
    const Camera& camera = *pass.camera;
    const Rect vp = pass.viewport;
    if (vp.width <= 0 || vp.height <= 0) return;
    painter_->SetViewport(vp);
    if (camera.clearFlags == CameraClear::SolidColor) painter_->Clear(camera.backgroundColor);
    if (camera.clearFlags == CameraClear::Depth) painter_->ClearDepth();
    const Mat4 pixels = ViewportPixels(vp);

    // The camera picture fills the viewport behind everything, turned and mirrored as it is shown and cut
    // to the viewport's shape: the cut a camera's lens projection makes too.
    if (const auto* background = camera.node().GetComponent<CameraBackgroundBehaviour>();
        background && background->picture() && background->picture()->width() > 0 &&
        background->picture()->height() > 0) {
        const Texture& picture = *background->picture();
        const int rotation = background->pictureRotation();
        Quad q = RectQuad(FitPicture(picture.width(), picture.height(), rotation, vp),
                          SourceUv({0, 0, float(picture.width()), float(picture.height())}, picture.width(),
                                   picture.height()),
                          {1, 1, 1, 1});
        // The quad turns its picture counter-clockwise; the picture is shown turned clockwise.
        TurnPicture(q, -90 * QuarterTurns(rotation), background->pictureMirrored());
        painter_->DrawQuads(pixels, std::span(&q, 1), TextureOf(picture));
    }

    const Mat4 viewProjection =
        ProjectionOf(camera, vp) * InverseTransform(camera.node().localToWorldMatrix());
    // Opaque meshes first, then the transparent ones over them.
    for (bool transparentPass : {false, true})
        for (const MeshDraw& m : pass.meshes) {
            const Material* material = m.material;
            const Color tint = material ? material->color : Color{};
            if ((tint.a < 1) != transparentPass) continue;
            MeshLook look;
            look.tint = tint;
            look.texture = material && material->mainTexture ? TextureOf(*material->mainTexture) : 0;
            look.lit = !camera.orthographic && !m.mesh->isDynamic();
            look.transparent = transparentPass;
            // A mesh rewritten every frame is sent every frame; another when its arrays' contents change.
            const std::uint64_t revision = m.mesh->isDynamic() ? frameCount_ : ContentHash(*m.mesh);
            painter_->DrawMesh(
                viewProjection, m.localToWorld, m.mesh, revision, [&] { return MeshDataOf(*m.mesh); }, look);
        }
    DrawWidgets(pass.interface, pixels, vp);
}

void GlSceneRenderer::DrawWidgets(const std::vector<WidgetDraw>& widgets, const Mat4& pixelsToClip,
                                  Rect viewport) {
    // A cut widget is drawn through a scissor of its clip within the viewport.
    std::optional<Rect> cut;
    for (const WidgetDraw& w : widgets) {
        if (w.rect.width <= 0 || w.rect.height <= 0) continue;
        if (w.clip != cut) {
            cut = w.clip;
            painter_->SetScissor(cut ? Intersection(viewport, *cut) : viewport);
        }
        if (w.kind == WidgetKind::Text)
            DrawText(w, pixelsToClip);
        else
            DrawPicture(w, pixelsToClip);
    }
    if (cut) painter_->SetScissor(viewport);
}

void GlSceneRenderer::DrawPicture(const WidgetDraw& w, const Mat4& pixelsToClip) {
    if (w.color.a <= 0) return;
    GLuint texture = 0;
    Rect uv{0, 0, 1, 1};
    if (w.picture) {
        if (w.picture->width() <= 0 || w.picture->height() <= 0) return;
        texture = TextureOf(*w.picture);
        // A sprite cut from a sheet is sampled half a texel in from its edges: its filtered edge would
        // otherwise blend in its neighbour on the sheet, a line along every stretched sprite.
        const bool part =
            w.source.width < float(w.picture->width()) || w.source.height < float(w.picture->height());
        const Rect inner = part ? Rect{w.source.x + 0.5f, w.source.y + 0.5f,
                                       std::max(0.f, w.source.width - 1), std::max(0.f, w.source.height - 1)}
                                : w.source;
        uv = SourceUv(inner, w.picture->width(), w.picture->height());
    }
    Quad q = RectQuad(w.rect, uv, w.color);
    if (w.node) TurnAndMirror(q, *w.node, w.rect);
    painter_->DrawQuads(pixelsToClip, std::span(&q, 1), texture);
    if (w.node) DrawControlState(w, pixelsToClip);
}

void GlSceneRenderer::DrawControlState(const WidgetDraw& w, const Mat4& pixelsToClip) {
    const Rect r = w.rect;
    const auto shade = [&w](float f) {
        return Color{w.color.r * f, w.color.g * f, w.color.b * f, w.color.a};
    };
    std::vector<Quad> marks;
    // A toggle's picture is its box: when on, a check fills its middle. A toggle with a label is a tab: its
    // picture is veiled while it is off.
    // A toggle or slider with parts of its own (a graphic, a fill or a handle) is drawn by those parts.
    if (const auto* toggle = w.node->GetComponent<Toggle>();
        toggle && toggle->enabled() && !toggle->graphic) {
        const bool tab = w.node->GetComponent<Label>() != nullptr;
        const float inset = std::min(r.width, r.height) * 0.22f;
        if (!tab && toggle->isOn())
            marks.push_back(RectQuad({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset},
                                     {0, 0, 1, 1}, {1, 1, 1, w.color.a}));
        if (tab && !toggle->isOn()) marks.push_back(RectQuad(r, {0, 0, 1, 1}, {1, 1, 1, 0.55f * w.color.a}));
    }
    // A slider's picture is its track; the part up to the value is filled and a handle marks the value.
    if (const auto* slider = w.node->GetComponent<Slider>();
        slider && slider->enabled() && !slider->fillRect && !slider->handleRect) {
        const float span = slider->maxValue - slider->minValue;
        const float t = span > 0 ? std::clamp((slider->value() - slider->minValue) / span, 0.f, 1.f) : 0.f;
        const float x = r.x + t * r.width, handle = r.height * 1.6f;
        marks.push_back(RectQuad({r.x, r.y, x - r.x, r.height}, {0, 0, 1, 1}, shade(0.55f)));
        marks.push_back(RectQuad({x - handle / 2, r.y + r.height / 2 - handle / 2, handle, handle},
                                 {0, 0, 1, 1}, shade(0.3f)));
    }
    if (!marks.empty()) painter_->DrawQuads(pixelsToClip, marks, 0);
}

void GlSceneRenderer::DrawText(const WidgetDraw& w, const Mat4& pixelsToClip) {
    const Label& label = *w.label;
    Font& font = FontFor(label.font);
    TextStyle style = StyleOf(label, w.canvasScale);
    const Vec2 size{w.rect.width, w.rect.height};
    if (label.overflow == TextOverflow::Shrink) {
        const int smallest = std::max(1, int(std::lround(label.minFontSize * w.canvasScale)));
        while (style.fontSize > smallest && !TextFits(font, label.text, style, size)) --style.fontSize;
    }
    const auto glyphs = LayoutText(font, label.text, style, size);
    if (glyphs.empty()) return;
    const GlyphAtlas& atlas = *font.atlas();
    const GLuint texture = painter_->textures().Get(
        {&atlas, atlas.revision, atlas.width, atlas.height, PixelLayout::Alpha8, atlas.pixels.data()});
    const auto quads = GlyphQuads(glyphs, atlas, w.color, {w.rect.x, w.rect.y});
    painter_->DrawQuads(pixelsToClip, quads, texture, true);
}

}  // namespace kivo
