// The one-finger drag: while the pointer that went down on this node (or a child) stays held, the node
// moves with it in its own depth plane.
#pragma once

#include <string_view>

#include "host/camera.h"
#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class OneFingerDrag : public Component {
  public:
    static constexpr std::string_view kTypeName = "OneFingerDrag";
    static void Describe(Schema<OneFingerDrag>& s) { s.Field("camera", &OneFingerDrag::camera); }

    // A drag begins on the frame the primary pointer goes down when the ray from `camera` through it meets
    // this node's collider (or a child's) first. It follows the pointer, keeping the offset it was grabbed
    // at, while the pointer is held and no second finger touches; it ends on release or a second finger.
    void Update() override;
    bool dragging() const { return dragging_; }

    Ref<Camera> camera;

  private:
    bool dragging_ = false;
    Vec3 grabOffset_;
};

}  // namespace kivo
