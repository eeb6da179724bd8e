// The place and size of an interface node inside its parent's rectangle: anchors, pivot, anchored position
// and size. Setting the size lets the node's aspect lock and its widget-sized colliders follow.
//
// The anchors are two points given as fractions of the parent's rectangle (0, 0 its lower-left corner,
// 1, 1 its upper-right). Where they coincide the node has the size `size`; where they differ along an
// axis the node stretches with the parent and `size` is added to the span between them (a negative size
// leaves a margin). The pivot, a fraction of the node's own rectangle, is the point that sits at the
// anchored position, measured from the anchors' point at the same fraction. The anchored position is the
// x and y of the node's local position, so code that moves a node moves its widget. Screen-space
// rectangles are worked out by host/ui/screen_space.h.
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class RectTransform : public Component {
  public:
    static constexpr std::string_view kTypeName = "RectTransform";
    static void Describe(Schema<RectTransform>& s) {
        s.Property("size", &RectTransform::size, &RectTransform::SetSize)
            .Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Property("anchoredPosition", &RectTransform::anchoredPosition,
                      &RectTransform::SetAnchoredPosition);
    }

    Vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    // Sets the size, then applies the node's aspect lock (AspectRatioFitter) and sizes its box colliders
    // that follow the widget.
    void SetSize(Vec2 size);
    void SetWidth(float width) { SetSize({width, size_.y}); }
    // Sets the size without telling anyone (the aspect lock uses this for the side it controls).
    void SetSizeWithoutNotify(Vec2 size) { size_ = size; }

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // Both anchors at one point of the parent (its centre by default).
    void SetAnchors(Vec2 point) { anchorMin = anchorMax = point; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

  private:
    Vec2 size_{100, 100};
};

}  // namespace kivo
