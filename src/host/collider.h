// Volumes that touches and other colliders meet; switched on and off with the content they belong to.
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"

namespace kivo {

// The base every collider shares, so that content can be switched off without knowing its shape.
class Collider : public Component {};

// A box around `center` with edge lengths `size`, in its node's space.
class BoxCollider : public Collider {
  public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    static void Describe(Schema<BoxCollider>& s) {
        s.Field("center", &BoxCollider::center)
            .Field("size", &BoxCollider::size)
            .Field("isTrigger", &BoxCollider::isTrigger);
    }

    Vec3 center;
    Vec3 size{1, 1, 1};
    bool isTrigger = false;
};

}  // namespace kivo
