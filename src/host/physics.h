// Touch physics: rays against box colliders, and trigger volumes meeting other colliders in the canvas plane.
#pragma once

#include <limits>

#include "host/camera_view.h"
#include "host/collider.h"

namespace kivo {

class Scene;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Node* node = nullptr;
    Vec3 point;
    float distance = 0;
};

namespace Physics {

// The first box collider the ray meets within `maxDistance`: the nearest enabled one on an active node,
// and among equally near ones the one made last (drawn over the others). A collider whose box holds the
// ray's origin is not met. False, leaving `hit` as it was, when the ray meets none.
bool Raycast(const Scene& scene, const Ray& ray, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity());

// Whether two boxes overlap in the canvas plane: the x-y bounds of their corners in the scene's space
// share more than an edge.
bool OverlapInPlane(const BoxCollider& a, const BoxCollider& b);

}  // namespace Physics

}  // namespace kivo
