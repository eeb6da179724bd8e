// A window onto content larger than itself: a finger dragged on it (or on a button inside it) moves the
// content with the finger, and the mouse wheel over it moves the content a step at a time, never past the
// content's ends. With a RectMask on the same node, what lies outside the window is neither drawn nor
// touched.
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"
#include "host/ui/pointer_target.h"
#include "host/ui/rect_transform.h"

namespace kivo {

class ScrollView : public Component, public PointerTarget {
  public:
    static constexpr std::string_view kTypeName = "ScrollView";
    static void Describe(Schema<ScrollView>& s) {
        s.Field("content", &ScrollView::content)
            .Field("horizontal", &ScrollView::horizontal)
            .Field("vertical", &ScrollView::vertical)
            .Field("scrollSensitivity", &ScrollView::scrollSensitivity);
    }

    // A press, and the drags after it, move the content by as much as the pointer has moved since the press
    // began, in canvas units, within its range.
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent&) override { dragging_ = false; }
    void OnDisable() override { dragging_ = false; }
    bool FollowsDrags() const override { return true; }
    // The wheel, while the pointer is over the window.
    void Update() override;

    // How far the content has moved from where the layout put it, in canvas units: up (y, 0 or more) to
    // bring what lies below into the window, left (x, 0 or less) for what lies to the right.
    Vec2 offset() const;
    // Moves the content to that offset, kept within its range on a window of that size: the content rests
    // at the window's upper-left corner and moves no further than brings its last widget's lower (or right)
    // edge to the window's edge; content that fits does not move.
    void ScrollTo(Vec2 offset, int screenWidth, int screenHeight);

    // The node that moves (its anchored position); the widgets below it make its extent.
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    // Canvas units per wheel step.
    float scrollSensitivity = 60;

  private:
    Vec2 Rest();

    bool dragging_ = false;
    Vec2 dragStart_;
    bool hasRest_ = false;
    Vec2 rest_;
};

}  // namespace kivo
