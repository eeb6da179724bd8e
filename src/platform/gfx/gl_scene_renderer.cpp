// Drawing the frame's draw list.
#include "platform/gfx/gl_scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "host/mesh.h"
#include "host/picture_lens.h"
#include "host/services/debug_log.h"
#include "host/texture.h"
#include "platform/gfx/projection.h"

namespace kivo {

namespace {

// Orthographic cameras see a generous depth range: interface-like scenes put things on both sides of the
// camera's plane.
constexpr float kOrthographicDepth = 1000;

// The font of a family the folder lacks, and of labels that name none.
constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";

Mat4 ProjectionOf(const CameraLook& camera, Rect viewport) {
    const float aspect = viewport.width / viewport.height;
    if (camera.orthographic) {
        const float h = camera.orthographicSize, w = h * aspect;
        return Orthographic(-w, w, -h, h, -kOrthographicDepth, kOrthographicDepth);
    }
    if (camera.lens) return LensProjection(*camera.lens, viewport, camera.nearClipPlane, camera.farClipPlane);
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

// The widget's picture turned and mirrored as the draw list says; its rectangle stays upright.
void TurnAndMirror(Quad& quad, const WidgetDraw& w) {
    const Rect rect = w.rect;
    if (w.mirrorX) {
        std::swap(quad[0].u, quad[1].u);
        std::swap(quad[3].u, quad[2].u);
    }
    if (w.mirrorY) {
        std::swap(quad[0].v, quad[3].v);
        std::swap(quad[1].v, quad[2].v);
    }
    const float degrees = w.turn;
    if (std::fabs(std::remainder(degrees, 360.f)) < 1e-3f) return;
    const float rad = degrees * std::numbers::pi_v<float> / 180, c = std::cos(rad), s = std::sin(rad);
    const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    for (QuadVertex& v : quad) {
        const float x = v.x - cx, y = v.y - cy;
        v.x = cx + c * x - s * y;
        v.y = cy + s * x + c * y;
    }
}

TextStyle StyleOf(const TextLook& text, float canvasScale) {
    TextStyle style;
    style.fontSize = std::max(1, int(std::lround(text.fontSize * canvasScale)));
    style.horizontal = text.column == 0   ? HorizontalAlign::Left
                       : text.column == 1 ? HorizontalAlign::Center
                                          : HorizontalAlign::Right;
    style.vertical = text.row == 0   ? VerticalAlign::Top
                     : text.row == 1 ? VerticalAlign::Middle
                                     : VerticalAlign::Bottom;
    style.wrap = text.wrap;
    style.truncate = text.truncate;
    return style;
}

// kGpuSamples, or one sample where the renderer names a software rasteriser.
int AutoSamples() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (renderer.find(software) != std::string::npos) return 1;
    return GlSceneRenderer::kGpuSamples;
}

MeshData MeshDataOf(const Mesh& mesh) {
    MeshData data;
    data.positions = mesh.vertices();
    // The host's texture coordinates count v up from the picture's bottom; textures hold the top row first.
    if (mesh.uv.size() == mesh.vertices().size())
        for (Vec2 uv : mesh.uv) data.uvs.push_back({uv.x, 1 - uv.y});
    for (int i : mesh.triangles) data.indices.push_back(i < 0 ? ~0u : std::uint32_t(i));
    if (mesh.colors.size() == mesh.vertices().size()) data.colors = mesh.colors;
    if (mesh.normals.size() == mesh.vertices().size()) data.normals = mesh.normals;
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
                                                                 const std::string& fontFolder, int samples) {
    auto frame = RenderTarget::Create(width, height, samples == kAutoSamples ? AutoSamples() : samples);
    if (!frame) return frame.status();
    frame->Bind();
    auto painter = Painter::Create();
    if (!painter) return painter.status();
    std::unique_ptr<GlSceneRenderer> r(
        new GlSceneRenderer(std::move(*frame), std::move(*painter), fontFolder));
    auto font = Font::Open(fontFolder + "/" + kDefaultFontFile);
    if (!font) return font.status();
    r->defaultFont_ = font->get();
    r->fontsByFile_[kDefaultFontFile] = std::move(*font);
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
                          kDefaultFontFile);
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

void GlSceneRenderer::SetSceneScale(float scale) {
    sceneScale_ = std::clamp(scale, kMinSceneScale, 1.f);
}

void GlSceneRenderer::Draw(const DrawList& list) {
    const Rect whole{0, 0, float(frame_.width()), float(frame_.height())};
    scaling_ = false;
    if (sceneScale_ < 1) {
        const int width = std::max(1, int(std::lround(whole.width * sceneScale_)));
        const int height = std::max(1, int(std::lround(whole.height * sceneScale_)));
        if (!scaled_ || scaled_->width() != width || scaled_->height() != height) {
            scaled_.reset();
            if (auto made = RenderTarget::Create(width, height, 1, true))
                scaled_ = std::move(*made);
            else
                Debug::LogWarning(made.message() + "; drawing at full size");
        }
        scaling_ = scaled_.has_value();
    }
    frame_.Bind();
    target_ = Target::Frame;
    painter_->SetViewport(whole);
    painter_->Clear({0, 0, 0, 1});
    if (scaling_) {
        scaled_->Bind();
        target_ = Target::Scaled;
        painter_->SetViewport({0, 0, float(scaled_->width()), float(scaled_->height())});
        painter_->Clear({0, 0, 0, 0});
        drawn_.reset();
        shown_.reset();
        textDrawn_ = false;
    }
    for (const CameraPass& pass : list.cameras) DrawPass(pass);
    DrawWidgets(list.overlay, PixelProjection(whole.width, whole.height), whole);
    DrawWaitingTexts();
    Aim(Target::Frame, whole, whole);
    frame_.Resolve();
    painter_->EndFrame();
}

namespace {

// The whole pixels covering a rectangle scaled by `scale`, `pad` more on each side, inside `bounds`.
Rect Covering(Rect r, Vec2 scale, float pad, Rect bounds) {
    const float x0 = std::floor(r.x * scale.x - pad), y0 = std::floor(r.y * scale.y - pad);
    const float x1 = std::ceil((r.x + r.width) * scale.x + pad),
                y1 = std::ceil((r.y + r.height) * scale.y + pad);
    return Intersection({x0, y0, x1 - x0, y1 - y0}, bounds);
}

Rect Union(const std::optional<Rect>& a, Rect b) {
    if (!a) return b;
    const float x0 = std::min(a->x, b.x), y0 = std::min(a->y, b.y);
    const float x1 = std::max(a->x + a->width, b.x + b.width),
                y1 = std::max(a->y + a->height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The window pixels a widget can touch: its rectangle, or for a turned one the square its turns sweep.
Rect Reach(const WidgetDraw& w) {
    if (std::fabs(std::remainder(w.turn, 360.f)) < 1e-3f) return w.rect;
    const float r = std::hypot(w.rect.width, w.rect.height) / 2;
    const float cx = w.rect.x + w.rect.width / 2, cy = w.rect.y + w.rect.height / 2;
    return {cx - r, cy - r, 2 * r, 2 * r};
}

}  // namespace

void GlSceneRenderer::Aim(Target target, Rect vp, Rect cut) {
    const Rect whole{0, 0, float(frame_.width()), float(frame_.height())};
    if (target == Target::Scaled) {
        const Vec2 scale{float(scaled_->width()) / whole.width, float(scaled_->height()) / whole.height};
        const Rect inScaled{0, 0, float(scaled_->width()), float(scaled_->height())};
        if (target_ != Target::Scaled) {
            scaled_->Bind();
            target_ = Target::Scaled;
            // What was laid over the frame goes, so it is not laid over it again.
            if (shown_) {
                painter_->SetScissor(Covering(*shown_, scale, 1, inScaled));
                painter_->Clear({0, 0, 0, 0});
                shown_.reset();
            }
        }
        // Positions and projections stay in window pixels; only the drawn rectangle is scaled.
        painter_->SetViewport({vp.x * scale.x, vp.y * scale.y, vp.width * scale.x, vp.height * scale.y});
        painter_->SetScissor(Covering(cut, scale, 0, inScaled));
        return;
    }
    if (target_ != Target::Frame) {
        ShowScaled();
        target_ = Target::Frame;
    }
    painter_->SetViewport(vp);
    painter_->SetScissor(cut);
}

void GlSceneRenderer::ShowScaled() {
    frame_.Bind();
    if (!drawn_) return;
    const float width = float(frame_.width()), height = float(frame_.height());
    // The stretched pixels blur a little past what was drawn.
    const Rect at = Covering(*drawn_, {1, 1}, std::ceil(1 / sceneScale_) + 1, {0, 0, width, height});
    drawn_.reset();
    if (at.width <= 0 || at.height <= 0) return;
    painter_->SetViewport({0, 0, width, height});
    painter_->SetScissor(at);
    // The scaled frame spans the window, its rows from the bottom as the window's.
    const Quad q =
        RectQuad(at, {at.x / width, at.y / height, at.width / width, at.height / height}, {1, 1, 1, 1});
    // Over the cleared frame alone (the first time, before any text) the colours are copied.
    painter_->DrawPremultipliedQuads(PixelProjection(width, height), std::span(&q, 1),
                                     scaled_->colourTexture(), !shown_ && !textDrawn_);
    shown_ = Union(shown_, at);
}

void GlSceneRenderer::DrawPass(const CameraPass& pass) {
    const CameraLook& camera = pass.look;
    const Rect vp = pass.viewport;
    if (vp.width <= 0 || vp.height <= 0) return;
    if (scaling_) {
        BeforeCovering(vp);
        drawn_ = Union(drawn_, vp);
    }
    Aim(scaling_ ? Target::Scaled : Target::Frame, vp, vp);
    if (pass.clear == PassClear::Color) painter_->Clear(pass.background);
    if (pass.clear == PassClear::Depth) painter_->ClearDepth();
    const Mat4 pixels = ViewportPixels(vp);

    // The camera picture fills the viewport behind everything, turned and mirrored as it is shown and cut
    // to the viewport's shape: the cut a camera's lens projection makes too.
    if (pass.picture) {
        const Texture& picture = *pass.picture->picture;
        const int rotation = pass.picture->rotation;
        Quad q = RectQuad(FitPicture(picture.width(), picture.height(), rotation, vp),
                          SourceUv({0, 0, float(picture.width()), float(picture.height())}, picture.width(),
                                   picture.height()),
                          {1, 1, 1, 1});
        // The quad turns its picture counter-clockwise; the picture is shown turned clockwise.
        TurnPicture(q, -90 * QuarterTurns(rotation), pass.picture->mirrored);
        // A camera's picture has no alpha: nothing under it shows through.
        const PixelView view = picture.pixels();
        if (!picture.platformHandle() && view.data && view.format == PixelFormat::Rgb8)
            painter_->DrawOpaqueQuads(pixels, std::span(&q, 1), TextureOf(picture));
        else
            painter_->DrawQuads(pixels, std::span(&q, 1), TextureOf(picture));
    }

    const Mat4 viewProjection = ProjectionOf(camera, vp) * InverseTransform(camera.cameraToWorld);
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
            // Sent again only when its revision has changed: a rewritten mesh (the face mask) every frame.
            painter_->DrawMesh(
                viewProjection, m.localToWorld, m.mesh, m.mesh->revision(),
                [&] { return MeshDataOf(*m.mesh); }, look);
        }
    DrawWidgets(pass.interface, pixels, vp);
}

void GlSceneRenderer::DrawWidgets(const std::vector<WidgetDraw>& widgets, const Mat4& pixelsToClip,
                                  Rect viewport) {
    // A cut widget is drawn through a scissor of its clip within the viewport.
    std::optional<Rect> aimed;
    for (const WidgetDraw& w : widgets) {
        if (w.rect.width <= 0 || w.rect.height <= 0) continue;
        const Rect cut = w.clip ? Intersection(viewport, *w.clip) : viewport;
        if (scaling_) {
            // What draws nothing neither waits nor covers.
            if (w.color.a <= 0 || (w.kind == WidgetKind::Text && w.text.text.empty())) continue;
            if (w.kind == WidgetKind::Text) {
                texts_.push_back({&w, pixelsToClip, viewport, cut});
                continue;
            }
            const Rect reach = Intersection(cut, Reach(w));
            BeforeCovering(reach);
            drawn_ = Union(drawn_, reach);
        }
        const Target target = scaling_ ? Target::Scaled : Target::Frame;
        if (aimed != cut || target_ != target) {
            Aim(target, viewport, cut);
            aimed = cut;
        }
        if (w.kind == WidgetKind::Text)
            DrawText(w, pixelsToClip);
        else
            DrawPicture(w, pixelsToClip);
    }
}

void GlSceneRenderer::BeforeCovering(Rect reach) {
    // A scaled pixel blurs into its neighbours when stretched; glyphs may stand a little out of their
    // rectangle.
    const float pad = std::ceil(1 / sceneScale_) + 4;
    for (const WaitingText& t : texts_) {
        const Rect under =
            Intersection(t.cut, {t.widget->rect.x - pad, t.widget->rect.y - pad,
                                 t.widget->rect.width + 2 * pad, t.widget->rect.height + 2 * pad});
        if (Intersection(under, reach).width > 0 && Intersection(under, reach).height > 0) {
            DrawWaitingTexts();
            return;
        }
    }
}

void GlSceneRenderer::DrawWaitingTexts() {
    if (texts_.empty()) return;
    for (const WaitingText& t : texts_) {
        Aim(Target::Frame, t.viewport, t.cut);
        DrawText(*t.widget, t.pixelsToClip);
    }
    texts_.clear();
    textDrawn_ = true;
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
    TurnAndMirror(q, w);
    painter_->DrawQuads(pixelsToClip, std::span(&q, 1), texture);
}

void GlSceneRenderer::DrawText(const WidgetDraw& w, const Mat4& pixelsToClip) {
    const TextLook& text = w.text;
    Font& font = FontFor(text.font);
    TextStyle style = StyleOf(text, w.canvasScale);
    const Vec2 size{w.rect.width, w.rect.height};
    if (text.shrink) {
        const int smallest = std::max(1, int(std::lround(text.minFontSize * w.canvasScale)));
        while (style.fontSize > smallest && !TextFits(font, text.text, style, size)) --style.fontSize;
    }
    const auto glyphs = LayoutText(font, text.text, style, size);
    if (glyphs.empty()) return;
    const GlyphAtlas& atlas = *font.atlas();
    const GLuint texture = painter_->textures().Get(
        {&atlas, atlas.revision, atlas.width, atlas.height, PixelLayout::Alpha8, atlas.pixels.data()});
    const auto quads = GlyphQuads(glyphs, atlas, w.color, {w.rect.x, w.rect.y});
    painter_->DrawQuads(pixelsToClip, quads, texture, true);
}

}  // namespace kivo
