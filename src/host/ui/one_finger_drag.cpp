// Dragging a node with the pointer.
#include "host/ui/one_finger_drag.h"

#include <cmath>
#include <optional>

#include "host/physics.h"
#include "host/scene.h"
#include "host/screen.h"

namespace kivo {

namespace {
// Where the ray crosses the plane z = depth; none when it runs along the plane.
std::optional<Vec3> CrossDepth(const Ray& ray, float depth) {
    if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
    return ray.GetPoint((depth - ray.origin.z) / ray.direction.z);
}
}  // namespace

void OneFingerDrag::Update() {
    const Input& input = scene().input();
    const Screen* screen = services().screen;
    if (input.touchCount() > 1 || !input.GetMouseButton() || !camera || !screen) {
        dragging_ = false;
        return;
    }
    const Ray ray = ScreenPointToRay(*camera, input.mousePosition(), screen->width(), screen->height());
    const float depth = node().position().z;
    if (input.GetMouseButtonDown()) {
        RaycastHit hit;
        dragging_ =
            Physics::Raycast(scene(), ray, hit) && (hit.node == &node() || hit.node->IsChildOf(node()));
        auto at = CrossDepth(ray, depth);
        dragging_ = dragging_ && at;
        if (dragging_) grabOffset_ = node().position() - *at;
        return;
    }
    if (auto at = CrossDepth(ray, depth); dragging_ && at) node().SetPosition(*at + grabOffset_);
}

}  // namespace kivo
