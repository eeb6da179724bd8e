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
#include "platform/gfx/clear_plan.h"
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

void GlSceneRenderer::Profiled(const char* what, Rect pixels) {
    if (!profile_) return;
    const int w = int(std::lround(pixels.width)), h = int(std::lround(pixels.height));
    profile_->Mark(std::string(what) + ", " + std::to_string(w) + " x " + std::to_string(h),
                   double(std::max(0, w)) * std::max(0, h));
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

// Meshes are lit when their camera is a perspective one and they are not rewritten every frame (the face
// mask is drawn unlit). Only passes with a lit mesh, a shaded model whose pixels cost several times a
// picture's, draw their meshes scaled: an unlit one (a picture on a plane, the face mask) costs about as
// much to draw at full size as to lay over the frame.
bool Lit(const CameraPass& pass, const MeshDraw& m) {
    return !pass.look.orthographic && !m.mesh->isDynamic();
}

// What a widget is, for the profile.
const char* KindName(const WidgetDraw& w) {
    switch (w.kind) {
        case WidgetKind::Text:
            return "a text";
        case WidgetKind::Mark:
            return "a mark";
        case WidgetKind::Picture:
            return DrawsOpaque(w) ? "an opaque picture" : "a picture";
        case WidgetKind::Sprite:
            return !w.picture ? "a plain rectangle" : DrawsOpaque(w) ? "an opaque sprite" : "a sprite";
    }
    return "a widget";
}

}  // namespace

void GlSceneRenderer::Clear(Clears clears, Color color, Rect where) {
    if (clears.color && clears.depth)
        painter_->Clear(color);
    else if (clears.color)
        painter_->ClearColor(color);
    else if (clears.depth)
        painter_->ClearDepth();
    else
        return;
    Profiled(clears.color ? "clearing colours" : "clearing depth", where);
}

void GlSceneRenderer::Draw(const DrawList& list) {
    const Rect whole{0, 0, float(frame_.width()), float(frame_.height())};
    if (profile_) profile_->Start();
    scaling_ = false;
    if (sceneScale_ < 1) {
        const int width = std::max(1, int(std::lround(whole.width * sceneScale_)));
        const int height = std::max(1, int(std::lround(whole.height * sceneScale_)));
        if (!scaled_ || scaled_->width() != width || scaled_->height() != height) {
            scaled_.reset();
            if (auto made = RenderTarget::Create(width, height, 1, true)) {
                scaled_ = std::move(*made);
                scaledDepthUsed_ = whole;
            } else {
                Debug::LogWarning(made.message() + "; drawing at full size");
            }
        }
        scaling_ = scaled_.has_value();
    }
    // Each frame starts with all depth cleared, the scaled meshes' too.
    scaledDepthFresh_ = false;
    frame_.Bind();
    painter_->SetViewport(whole);
    std::vector<bool> scaled(list.cameras.size());
    scaleMattered_ = false;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const auto& meshes = list.cameras[i].meshes;
        const bool scalable = std::any_of(meshes.begin(), meshes.end(),
                                          [&](const MeshDraw& m) { return Lit(list.cameras[i], m); });
        scaleMattered_ = scaleMattered_ || scalable;
        scaled[i] = scaling_ && scalable;
    }
    const ClearPlan plan = PlanClears(list, whole, scaled);
    Clear(plan.frame, {0, 0, 0, 1}, whole);
    for (std::size_t i = 0; i < list.cameras.size(); ++i)
        DrawPass(list.cameras[i], plan.passes[i], scaled[i]);
    DrawWidgets(list.overlay, PixelProjection(whole.width, whole.height), whole);
    frame_.Resolve();
    if (frame_.samples() > 1) Profiled("resolving samples", whole);
    painter_->EndFrame();
    if (profile_) profile_->EndFrame();
}

void GlSceneRenderer::DrawPass(const CameraPass& pass, Clears clears, bool scaled) {
    const CameraLook& camera = pass.look;
    const Rect vp = pass.viewport;
    if (!HasArea(vp)) return;
    painter_->SetViewport(vp);
    Clear(clears, pass.background, vp);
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
        if (OpaquePicture(picture))
            painter_->DrawOpaqueQuads(pixels, std::span(&q, 1), TextureOf(picture));
        else
            painter_->DrawQuads(pixels, std::span(&q, 1), TextureOf(picture));
        Profiled("the camera picture", vp);
    }

    const Mat4 viewProjection = ProjectionOf(camera, vp) * InverseTransform(camera.cameraToWorld);
    // The pass's depth clear reaches the scaled meshes' depth.
    if (scaling_ && pass.clear != PassClear::Nothing) CleanScaledDepth(vp);
    if (scaled)
        DrawScaledMeshes(pass, viewProjection);
    else
        DrawMeshes(pass, viewProjection);
    DrawWidgets(pass.interface, pixels, vp);
}

void GlSceneRenderer::DrawMeshes(const CameraPass& pass, const Mat4& viewProjection) {
    // Opaque meshes first, then the transparent ones over them.
    for (bool transparentPass : {false, true})
        for (const MeshDraw& m : pass.meshes) {
            const Material* material = m.material;
            const Color tint = material ? material->color : Color{};
            if ((tint.a < 1) != transparentPass) continue;
            MeshLook look;
            look.tint = tint;
            look.texture = material && material->mainTexture ? TextureOf(*material->mainTexture) : 0;
            look.lit = Lit(pass, m);
            look.transparent = transparentPass;
            // Sent again only when its revision has changed: a rewritten mesh (the face mask) every frame.
            painter_->DrawMesh(
                viewProjection, m.localToWorld, m.mesh, m.mesh->revision(),
                [&] { return MeshDataOf(*m.mesh); }, look);
            if (profile_)
                Profiled((std::string(transparentPass ? "a transparent mesh of " : "a mesh of ") +
                          std::to_string(m.mesh->triangles.size() / 3) + " triangles in a viewport of")
                             .c_str(),
                         pass.viewport);
        }
}

void GlSceneRenderer::CleanScaledDepth(Rect region) {
    if (!scaledDepthUsed_) return;
    const Rect dirty = Intersection(*scaledDepthUsed_, region);
    if (HasArea(dirty)) {
        const Rect whole{0, 0, float(frame_.width()), float(frame_.height())};
        const Vec2 scale{float(scaled_->width()) / whole.width, float(scaled_->height()) / whole.height};
        scaled_->Bind();
        painter_->SetScissor(
            Covering(dirty, scale, 1, {0, 0, float(scaled_->width()), float(scaled_->height())}));
        painter_->ClearDepth();
        Profiled("clearing the scaled meshes' depth", dirty);
        frame_.Bind();
    }
    // What stays marked may hold depth still; what is not marked is clear.
    if (Contains(region, *scaledDepthUsed_)) scaledDepthUsed_.reset();
}

void GlSceneRenderer::DrawScaledMeshes(const CameraPass& pass, const Mat4& viewProjection) {
    const Rect vp = pass.viewport;
    std::optional<Rect> reach;
    for (const MeshDraw& m : pass.meshes) {
        const Rect r = ProjectedReach(m.mesh->vertices(), viewProjection * m.localToWorld, vp);
        if (HasArea(r)) reach = Union(reach, r);
    }
    if (!reach) return;
    if (!scaledDepthFresh_) {
        CleanScaledDepth({0, 0, float(frame_.width()), float(frame_.height())});
        scaledDepthFresh_ = true;
    }
    const float width = float(frame_.width()), height = float(frame_.height());
    const Vec2 scale{float(scaled_->width()) / width, float(scaled_->height()) / height};
    const Rect inScaled{0, 0, float(scaled_->width()), float(scaled_->height())};
    // The window pixels laid over: the stretched pixels blur a little past what was drawn.
    const Rect shown = Covering(*reach, {1, 1}, std::ceil(1 / sceneScale_) + 1, vp);
    // What the stretching samples, cleared to transparent, a pixel more than it reads.
    const Rect cleared = Covering(shown, scale, 1, inScaled);
    scaled_->Bind();
    // Positions and projections stay in window pixels; only the drawn rectangle is scaled.
    painter_->SetViewport({vp.x * scale.x, vp.y * scale.y, vp.width * scale.x, vp.height * scale.y});
    const Rect cut = Intersection(cleared, Covering(vp, scale, 0, inScaled));
    painter_->SetScissor(cleared);
    painter_->ClearColor({0, 0, 0, 0});
    Profiled("clearing the scaled meshes' colours", shown);
    painter_->SetScissor(cut);
    DrawMeshes(pass, viewProjection);
    scaledDepthUsed_ = Union(scaledDepthUsed_, shown);

    frame_.Bind();
    painter_->SetViewport({0, 0, width, height});
    painter_->SetScissor(shown);
    // The scaled frame spans the window, its rows from the bottom as the window's.
    const Quad q = RectQuad(
        shown, {shown.x / width, shown.y / height, shown.width / width, shown.height / height}, {1, 1, 1, 1});
    painter_->DrawPremultipliedQuads(PixelProjection(width, height), std::span(&q, 1),
                                     scaled_->colourTexture());
    Profiled("laying the scaled meshes over", shown);
    painter_->SetViewport(vp);
}

void GlSceneRenderer::DrawWidgets(const std::vector<WidgetDraw>& widgets, const Mat4& pixelsToClip,
                                  Rect viewport) {
    // A cut widget is drawn through a scissor of its clip within the viewport.
    std::optional<Rect> aimed;
    for (const WidgetDraw& w : widgets) {
        if (!HasArea(w.rect)) continue;
        const Rect cut = w.clip ? Intersection(viewport, *w.clip) : viewport;
        if (aimed != cut) {
            painter_->SetScissor(cut);
            aimed = cut;
        }
        if (w.kind == WidgetKind::Text)
            DrawText(w, pixelsToClip);
        else
            DrawPicture(w, pixelsToClip);
        Profiled(KindName(w), Intersection(cut, Reach(w)));
    }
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
    // Blending an opaque picture gives its own colours, at the cost of reading every pixel under it.
    if (DrawsOpaque(w))
        painter_->DrawOpaqueQuads(pixelsToClip, std::span(&q, 1), texture);
    else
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
