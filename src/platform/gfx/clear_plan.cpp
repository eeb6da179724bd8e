// Leaving out the clears nothing sees.
#include "platform/gfx/clear_plan.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

bool Upright(const WidgetDraw& w) {
    return std::fabs(std::remainder(w.turn, 360.f)) < 1e-3f;
}

// Whether a widget leaves every pixel as it was.
bool DrawsNothing(const WidgetDraw& w) {
    return !HasArea(w.rect) || w.color.a <= 0 || (w.kind == WidgetKind::Text && w.text.text.empty());
}

}  // namespace

bool OpaquePicture(const Texture& picture) {
    const PixelView view = picture.pixels();
    return !picture.platformHandle() && view.data && view.format == PixelFormat::Rgb8;
}

bool DrawsOpaque(const WidgetDraw& w) {
    return w.kind != WidgetKind::Text && w.color.a >= 1 && (!w.picture || OpaquePicture(*w.picture));
}

bool CoversItsViewport(const CameraPass& pass) {
    const Rect vp = pass.viewport;
    if (pass.picture) {
        const Texture& picture = *pass.picture->picture;
        // The picture is cut to the viewport: it covers it whenever it has pixels.
        return OpaquePicture(picture) && picture.width() > 0 && picture.height() > 0;
    }
    if (!pass.meshes.empty()) return false;
    for (const WidgetDraw& w : pass.interface) {
        if (DrawsNothing(w)) continue;
        const Rect cut = w.clip ? Intersection(vp, *w.clip) : vp;
        return DrawsOpaque(w) && Upright(w) && Contains(w.rect, vp) && Contains(cut, vp) &&
               (!w.picture || (w.picture->width() > 0 && w.picture->height() > 0));
    }
    return false;
}

ClearPlan PlanClears(const DrawList& list, Rect whole, const std::vector<bool>& scaledMeshes) {
    const auto& passes = list.cameras;
    const int n = int(passes.size());
    auto drawn = [&](int i) { return HasArea(passes[i].viewport); };
    auto clearsAllDepth = [&](int i) {
        return drawn(i) && passes[i].clear != PassClear::Nothing && Contains(passes[i].viewport, whole);
    };
    // Whether meshes drawn from pass `from` on read the depth as it is before it, up to a pass after `from`
    // that clears the whole frame's.
    auto depthRead = [&](int from) {
        for (int j = std::max(from, 0); j < n; ++j) {
            if (j > from && clearsAllDepth(j)) return false;
            const bool scaled = std::size_t(j) < scaledMeshes.size() && scaledMeshes[j];
            if (drawn(j) && !passes[j].meshes.empty() && !scaled) return true;
        }
        return false;
    };

    ClearPlan plan;
    plan.frame.color = true;
    for (int i = 0; i < n; ++i) {
        if (!drawn(i)) continue;
        const CameraPass& first = passes[i];
        plan.frame.color = !(Contains(first.viewport, whole) &&
                             (first.clear == PassClear::Color || CoversItsViewport(first)));
        break;
    }
    plan.frame.depth = depthRead(-1);
    plan.passes.resize(passes.size());
    for (int i = 0; i < n; ++i) {
        if (!drawn(i) || passes[i].clear == PassClear::Nothing) continue;
        plan.passes[i].color = passes[i].clear == PassClear::Color && !CoversItsViewport(passes[i]);
        plan.passes[i].depth = depthRead(i);
    }
    return plan;
}

}  // namespace kivo
