// Dragging a node with the pointer.
#include "host/ui/one_finger_drag.h"

#include <cmath>
#include <optional>

#include "host/camera_view.h"
#include "host/scene.h"

namespace kivo {

namespace {
// Where the ray through the pointer crosses the plane z = depth; none when it runs along the plane.
std::optional<Vec3> CrossDepth(const Camera& camera, const PointerEvent& e, float depth) {
    const Ray ray = ScreenPointToRay(camera, e.position, e.screenWidth, e.screenHeight);
    if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
    return ray.GetPoint((depth - ray.origin.z) / ray.direction.z);
}
}  // namespace

void OneFingerDrag::OnPointerDown(const PointerEvent& e) {
    dragging_ = false;
    if (!camera || scene().input().touchCount() > 1) return;
    if (auto at = CrossDepth(*camera, e, node().position().z)) {
        grabOffset_ = node().position() - *at;
        dragging_ = true;
    }
}

void OneFingerDrag::OnDrag(const PointerEvent& e) {
    if (scene().input().touchCount() > 1 || !camera) dragging_ = false;
    if (!dragging_) return;
    if (auto at = CrossDepth(*camera, e, node().position().z)) node().SetPosition(*at + grabOffset_);
}

}  // namespace kivo
