// Interface frames and rectangles on the window.
#include "host/ui/screen_space.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/node.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_mask.h"
#include "host/ui/rect_transform.h"

namespace kivo {

namespace {
// Carries the place of an interface node from canvas units to window pixels. FrameOf finds the
// node's canvas, then starts from CanvasFrame and applies ChildFrame once for each node on the way
// down, because a frame can only be worked out from its parent's. WorldRect and Shows read the
// finished frame. Nothing is kept between calls, so each query follows the nodes as they are at
// that moment.
Vec2 Times(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The size a fitter that fits into or covers its parent gives its widget, or none for the other modes.
std::optional<Vec2> ParentFittedSize(const Node& child, Vec2 parentSize) {
    const auto* fitter = child.GetComponent<AspectRatioFitter>();
    // Written as a negation so that a NaN ratio is refused as well as zero or less; the height
    // check keeps the division below from dividing by zero.
    if (!fitter || !fitter->enabled() || !(fitter->aspectRatio > 0) || parentSize.y <= 0) return std::nullopt;
    const bool covers = fitter->aspectMode == AspectMode::EnvelopeParent;
    if (!covers && fitter->aspectMode != AspectMode::FitInParent) return std::nullopt;
    const float ratio = fitter->aspectRatio;
    // The parent is wider than the ratio: covering keeps its width, fitting its height.
    const bool keepWidth = (parentSize.x / parentSize.y > ratio) == covers;
    // For a 200 x 100 parent and a ratio of 1, covering keeps the width and gives 200 x 200, while
    // fitting keeps the height and gives 100 x 100.
    return keepWidth ? Vec2{parentSize.x, parentSize.x / ratio} : Vec2{parentSize.y * ratio, parentSize.y};
}
}  // namespace

Rect WidgetFrame::WorldRect() const {
    const Vec2 a = origin + Times(scale, {rect.x, rect.y});
    const Vec2 b = origin + Times(scale, {rect.x + rect.width, rect.y + rect.height});
    // A negative scale swaps the two corners, so the smaller coordinates and absolute differences
    // keep the result a rectangle with its lower-left corner first.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool WidgetFrame::Shows(Vec2 p) const {
    return Contains(WorldRect(), p) && (!clip || Contains(*clip, p));
}

WidgetFrame CanvasFrame(const Canvas& canvas, int screenWidth, int screenHeight) {
    const float s = canvas.ScaleFactor(screenWidth, screenHeight);
    return {{0, 0},
            {s, s},
            {0, 0, float(std::max(screenWidth, 0)) / s, float(std::max(screenHeight, 0)) / s},
            std::nullopt,
            std::nullopt};
}

WidgetFrame ChildFrame(const WidgetFrame& parent, const Node& child) {
    Vec2 pivotAt{child.localPosition.x, child.localPosition.y};
    Rect rect;
    if (const auto* rt = child.GetComponent<RectTransform>()) {
        const Vec2 parentMin{parent.rect.x, parent.rect.y}, parentSize{parent.rect.width, parent.rect.height};
        const Vec2 lo = parentMin + Times(rt->anchorMin, parentSize);
        const Vec2 hi = parentMin + Times(rt->anchorMax, parentSize);
        // With a parent from 0 to 200, anchors 0 and 1 and a size of -20, the width is 180; a
        // centred pivot at anchored position 0 lands on 100, so the node spans 10 to 190.
        Vec2 size = (hi - lo) + rt->size();
        pivotAt = lo + Times(hi - lo, rt->pivot) + rt->anchoredPosition();
        // Fitting into or covering the parent centres the widget's pivot on the parent's same point,
        // whatever its anchors and position say.
        if (auto fitted = ParentFittedSize(child, parentSize)) {
            size = *fitted;
            pivotAt = parentMin + Times(parentSize, rt->pivot);
        }
        rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    }
    // The position is scaled by the parent's scale alone; the node's own scale acts on its
    // rectangle and children, around its pivot.
    WidgetFrame frame{parent.origin + Times(parent.scale, pivotAt),
                      Times(parent.scale, {child.localScale.x, child.localScale.y}), rect, parent.clipBelow,
                      parent.clipBelow};
    // Only clipBelow is narrowed, so a mask does not cut its own node. Nested masks intersect, so
    // an inner one cannot show more than an outer one.
    if (const auto* mask = child.GetComponent<RectMask>(); mask && mask->enabled())
        frame.clipBelow = frame.clip ? Intersection(*frame.clip, frame.WorldRect()) : frame.WorldRect();
    return frame;
}

const Canvas* CanvasOf(const Node& node) {
    const Canvas* found = nullptr;
    // The walk goes on to the root instead of stopping at the first canvas, so a nested canvas is
    // laid out like any other node.
    for (const Node* n = &node; n; n = n->parent())
        if (const auto* c = n->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

std::optional<WidgetFrame> FrameOf(const Node& node, int screenWidth, int screenHeight) {
    const Canvas* canvas = CanvasOf(node);
    if (!canvas) return std::nullopt;
    std::vector<const Node*> chain;
    // The canvas node itself stays out of the chain; asked about that node, the chain is empty and
    // the canvas frame is the answer.
    for (const Node* n = &node; n != &canvas->node(); n = n->parent()) chain.push_back(n);
    WidgetFrame frame = CanvasFrame(*canvas, screenWidth, screenHeight);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = ChildFrame(frame, **it);
    return frame;
}

std::optional<Rect> WorldRect(const Node& node, int screenWidth, int screenHeight) {
    auto frame = FrameOf(node, screenWidth, screenHeight);
    if (!frame) return std::nullopt;
    return frame->WorldRect();
}

}  // namespace kivo
