// The frame's event step, between input and trigger contacts: the primary pointer's press, drag and release
// delivered to the widget under it.
//
// A press goes to the topmost thing under the pointer: the interface widgets in reverse drawing order
// first (a node with a RectTransform that shows a picture, carries a taker or a TouchArea, unless its
// TouchArea switches touches off), then world objects met by a camera's ray (cameras from the highest
// depth down). The taker is the first PointerTarget on that node or its ancestors; a hit with no taker
// above it (a blocking panel) swallows the press. Drags and the release go to the taker of the press; the
// release is a click when the taker is again the one under the pointer. A press whose taker does not follow
// drags passes, once the pointer has moved kDragStart pixels from where it began, to the nearest target
// above it that does (the scroll view around a row of buttons): the first taker hears its release, the new
// one the press and the drags from there, and no click follows. Parts of widgets cut away by a RectMask
// take no touches. On a phone the primary pointer is the first finger; further fingers are left to gestures
// that read the input themselves.
#pragma once

#include "host/camera.h"
#include "host/math.h"
#include "host/object.h"

namespace kivo {

class Scene;

// What is under a point of the window.
struct TouchHit {
    bool hit = false;            // something takes or swallows a press here
    Component* taker = nullptr;  // the PointerTarget component that takes it; none when swallowed
    Camera* camera = nullptr;    // the camera whose ray met a world object
};

class TouchRouter {
  public:
    // How far, in window pixels, the pointer moves before a press is taken for a drag.
    static constexpr float kDragStart = 10;

    void Route(Scene& scene);
    // The PointerTarget that took the held press (after this frame's routing); none without one.
    Component* pressed() const { return pressed_.get(); }

    // What a press at `point` would land on now, on a window of that size.
    static TouchHit HitAt(const Scene& scene, Vec2 point, int screenWidth, int screenHeight);

  private:
    Ref<Component> pressed_;
    Ref<Camera> pressCamera_;
    Vec2 pressPosition_;
};

}  // namespace kivo
