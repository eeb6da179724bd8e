// Moving a scroll view's content with the pointer and the wheel.
#include "host/ui/scroll_view.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "host/node.h"
#include "host/scene.h"
#include "host/services/screen.h"
#include "host/ui/screen_space.h"

namespace kivo {

namespace {

// The window rectangle that holds every widget with an area at or below `node`; none when there is none.
std::optional<Rect> ExtentOf(const Node& node, const WidgetFrame& frame) {
    // Measured from unclipped rectangles, so rows that a mask hides still count towards the
    // extent.
    std::optional<Rect> extent;
    const std::function<void(const Node&, const WidgetFrame&)> add = [&](const Node& n,
                                                                         const WidgetFrame& f) {
        const Rect r = f.WorldRect();
        // A node without an area adds nothing, so a bare grouping node does not stretch the extent
        // to its origin, but its children are still visited.
        if (r.width > 0 && r.height > 0) {
            if (!extent) {
                extent = r;
            } else {
                const float left = std::min(extent->x, r.x), bottom = std::min(extent->y, r.y);
                const float right = std::max(extent->x + extent->width, r.x + r.width);
                const float top = std::max(extent->y + extent->height, r.y + r.height);
                extent = Rect{left, bottom, right - left, top - bottom};
            }
        }
        for (Node* child : n.Children())
            if (child->activeSelf()) add(*child, ChildFrame(f, *child));
    };
    add(node, frame);
    return extent;
}

}  // namespace

Vec2 ScrollView::Rest() {
    // The resting place is recorded once, before this class first moves the content; recorded
    // later, an already scrolled position would pass for rest. Without content nothing is
    // recorded, and a later call tries again.
    if (!hasRest_ && content) {
        rest_ = content->anchoredPosition();
        hasRest_ = true;
    }
    return rest_;
}

Vec2 ScrollView::offset() const {
    // Until Rest has recorded a place the offset reads as zero, so the methods that move the
    // content call Rest first.
    if (!content || !hasRest_) return {};
    return content->anchoredPosition() - rest_;
}

void ScrollView::ScrollTo(Vec2 wanted, int screenWidth, int screenHeight) {
    RectTransform* moved = content.get();
    if (!moved) return;
    const Vec2 rest = Rest();
    const Vec2 now = offset();
    const auto window = FrameOf(node(), screenWidth, screenHeight);
    const auto contentFrame = FrameOf(moved->node(), screenWidth, screenHeight);
    if (!window || !contentFrame || !(window->scale.x > 0) || !(window->scale.y > 0)) return;
    const Rect view = window->WorldRect();
    const auto extent = ExtentOf(moved->node(), *contentFrame);
    // How far the content reaches past the window's lower and right edges when it rests.
    Vec2 range;
    if (extent) {
        // The extent is measured where the content is now, so the current offset is taken out
        // first. With scale 2, an offset of 30, an extent bottom at 60 and a view bottom at 100,
        // the bottom at rest is 0 and the range is 50 units.
        const float bottomAtRest = extent->y - now.y * window->scale.y;
        const float rightAtRest = extent->x + extent->width - now.x * window->scale.x;
        range = {std::max(0.f, (rightAtRest - (view.x + view.width)) / window->scale.x),
                 std::max(0.f, (view.y - bottomAtRest) / window->scale.y)};
    }
    // Content moves left (negative x) and up (positive y) from rest; an axis that is switched off
    // is put back to its resting place.
    const Vec2 kept{horizontal ? std::clamp(wanted.x, -range.x, 0.f) : 0.f,
                    vertical ? std::clamp(wanted.y, 0.f, range.y) : 0.f};
    moved->SetAnchoredPosition(rest + kept);
}

void ScrollView::OnPointerDown(const PointerEvent&) {
    Rest();
    dragStart_ = offset();
    dragging_ = true;
}

void ScrollView::OnDrag(const PointerEvent& e) {
    // After a release or a disable, drags are ignored until the next press sets a new start.
    if (!dragging_) return;
    const auto window = FrameOf(node(), e.screenWidth, e.screenHeight);
    if (!window || !(window->scale.x > 0) || !(window->scale.y > 0)) return;
    const Vec2 moved = e.position - e.pressPosition;
    // The target comes from the whole movement since the press, not from the last frame's. A
    // pointer that ran past the end must therefore come back into range before the content moves
    // again.
    ScrollTo(dragStart_ + Vec2{moved.x / window->scale.x, moved.y / window->scale.y}, e.screenWidth,
             e.screenHeight);
}

void ScrollView::Update() {
    const float steps = scene().input().mouseScrollSteps();
    const Screen* screen = services().screen;
    if (steps == 0 || !screen || dragging_) return;
    const auto window = FrameOf(node(), screen->width(), screen->height());
    // Shows also respects the masks above, so the wheel does nothing over a part of the view that
    // is cut away.
    if (!window || !window->Shows(scene().input().mousePosition())) return;
    Rest();
    // Rolled away from the user: what is above (or to the left) comes into the window.
    const Vec2 step = vertical ? Vec2{0, -steps * scrollSensitivity} : Vec2{steps * scrollSensitivity, 0};
    ScrollTo(offset() + step, screen->width(), screen->height());
}

}  // namespace kivo
