// Where interface nodes lie on the window: the frames that carry a canvas's units to window pixels, and
// the rectangles widgets are drawn in and touched in.
//
// Window pixels have their origin at the window's lower-left corner with y counting up, as touches and
// screen rectangles do. The canvas covers the window; its units are pixels divided by its scale factor,
// and its own origin is its lower-left corner. Each node below it has a local space whose origin is its
// pivot (for a node without a RectTransform, its local position): a RectTransform places it by anchors,
// pivot and anchored position inside its parent's rectangle; any node's local scale scales what lies
// below it. A node without a RectTransform has an empty rectangle at its origin. Rotations are not applied:
// interface rectangles stay upright. A node with an enabled RectMask cuts what lies below it to its own
// rectangle, for drawing and touching alike.
#pragma once

#include <optional>

#include "host/math.h"

namespace kivo {

class Node;
class Canvas;

// A node's local space on the window: a local point p is at origin + scale * p (each axis apart).
struct WidgetFrame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Rect rect;  // the node's rectangle in its local space, by its lower-left corner
    // The window rectangle the node is cut to (the masks above it), and the one what lies below it is cut
    // to (its own mask too); none: not cut.
    std::optional<Rect> clip;
    std::optional<Rect> clipBelow;

    // The rectangle in window pixels.
    Rect WorldRect() const;
    // Whether a window point is on the node: inside its rectangle and not cut away.
    bool Shows(Vec2 p) const;
};

// The canvas node's frame on a window of that size: the whole window.
WidgetFrame CanvasFrame(const Canvas& canvas, int screenWidth, int screenHeight);
// The frame of `child`, whose parent has the frame `parent`.
WidgetFrame ChildFrame(const WidgetFrame& parent, const Node& child);
// The interface a node belongs to: its outermost ancestor (or itself) with an enabled Canvas; none.
const Canvas* CanvasOf(const Node& node);
// The node's frame on the window; none outside a canvas.
std::optional<WidgetFrame> FrameOf(const Node& node, int screenWidth, int screenHeight);
// The node's rectangle in window pixels; none outside a canvas.
std::optional<Rect> WorldRect(const Node& node, int screenWidth, int screenHeight);

// Whether the point lies in the rectangle (its left and lower edges included, the others not).
inline bool Contains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

}  // namespace kivo
