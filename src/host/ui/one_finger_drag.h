// The one-finger drag: while the press that began on this node (or a child) stays held, the node moves with
// the pointer in its own depth plane.
#pragma once

#include <string_view>

#include "host/camera.h"
#include "host/math.h"
#include "host/schema.h"
#include "host/ui/pointer_target.h"

namespace kivo {

class OneFingerDrag : public Component, public PointerTarget {
  public:
    static constexpr std::string_view kTypeName = "OneFingerDrag";
    static void Describe(Schema<OneFingerDrag>& s) { s.Field("camera", &OneFingerDrag::camera); }

    // The touch routing delivers the press that lands on this node's collider or widget (or a child's). The
    // drag follows the pointer through `camera`, keeping the offset it was grabbed at, while the press is
    // held and no second finger touches; it ends on release or a second finger.
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent&) override { dragging_ = false; }
    void OnDisable() override { dragging_ = false; }
    bool FollowsDrags() const override { return true; }
    bool dragging() const { return dragging_; }

    Ref<Camera> camera;

  private:
    bool dragging_ = false;
    Vec3 grabOffset_;
};

}  // namespace kivo
