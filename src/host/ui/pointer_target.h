// What a widget that takes touches hears from the touch routing step (host/ui/touch_router.h).
#pragma once

#include "host/math.h"

namespace kivo {

class Camera;

struct PointerEvent {
    Vec2 position;       // window pixels, origin at the lower-left corner
    Vec2 pressPosition;  // where the press began
    int screenWidth = 0;
    int screenHeight = 0;
    // For a press on a world object, the camera whose ray met it; none for an interface widget.
    const Camera* camera = nullptr;
};

// A component that takes the touches landing on its node or on a node below it that has no taker of its
// own. It takes a touch even while it does nothing with it (a switched-off button), so nothing under it
// hears the touch.
class PointerTarget {
  public:
    // The press began on this target.
    virtual void OnPointerDown(const PointerEvent&) {}
    // Every later frame the press is held, wherever the pointer is.
    virtual void OnDrag(const PointerEvent&) {}
    // The press ended, wherever the pointer is.
    virtual void OnPointerUp(const PointerEvent&) {}
    // The press ended over this target, after OnPointerUp: a tap.
    virtual void OnPointerClick(const PointerEvent&) {}
    // Whether the target moves something with the pointer while the press is held (a slider, a drag, a
    // scroll view). A press on another target (a button) inside one that does passes to it once the
    // pointer has moved a little (TouchRouter::kDragStart): the button hears its release and no tap.
    virtual bool FollowsDrags() const { return false; }

  protected:
    ~PointerTarget() = default;
};

}  // namespace kivo
