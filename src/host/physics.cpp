// Ray casts against boxes and the frame's trigger-contact step.
#include "host/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "host/scene.h"

namespace kivo {

namespace {

// The inverse of an affine matrix (last row 0 0 0 1); none when its 3×3 part cannot be inverted, as for
// a node scaled to zero.
std::optional<Mat4> InverseAffine(const Mat4& m) {
    const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // The determinant scales with volume: a uniform scale of 0.0001 gives about 1e-12 and passes,
    // while 1e-7 gives about 1e-21 and is refused.
    if (std::fabs(det) < 1e-20f) return std::nullopt;
    const float s = 1.f / det;
    // Starting from the identity supplies the last row 0 0 0 1; the nine entries below are the
    // transposed cofactors divided by the determinant.
    Mat4 r = Mat4::Identity();
    r(0, 0) = (e * i - f * h) * s;
    r(0, 1) = (c * h - b * i) * s;
    r(0, 2) = (b * f - c * e) * s;
    r(1, 0) = (f * g - d * i) * s;
    r(1, 1) = (a * i - c * g) * s;
    r(1, 2) = (c * d - a * f) * s;
    r(2, 0) = (d * h - e * g) * s;
    r(2, 1) = (b * g - a * h) * s;
    r(2, 2) = (a * e - b * d) * s;
    const Vec3 t = m.Translation();
    // Uses the finished 3×3 part to undo the translation. For scale 2 and translation 6 on x, r(0,
    // 0) is 0.5 and r(0, 3) is -3, so 10 maps back to 2.
    for (int row = 0; row < 3; ++row) r(row, 3) = -(r(row, 0) * t.x + r(row, 1) * t.y + r(row, 2) * t.z);
    return r;
}

// Leaves out the translation, as a direction has no position. The result is not normalized, which
// EnterDistance needs to keep distances in scene units.
Vec3 MultiplyVector(const Mat4& m, Vec3 v) {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

bool Usable(const BoxCollider& c) {
    return c.enabled() && c.node().activeInHierarchy();
}

// Where the ray enters the box, as a distance along it; none when it misses or starts inside.
std::optional<float> EnterDistance(const BoxCollider& box, const Ray& ray) {
    auto inverse = InverseAffine(box.node().localToWorldMatrix());
    if (!inverse) return std::nullopt;
    // An affine map keeps the ray's parameter, so distances found in the box's space are scene distances.
    const Vec3 o = inverse->MultiplyPoint(ray.origin), d = MultiplyVector(*inverse, ray.direction);
    // In its own space the box is three pairs of parallel planes, and the ray is inside it where
    // it is between all three pairs at once.
    const float lo[3] = {box.center.x - box.size.x / 2, box.center.y - box.size.y / 2,
                         box.center.z - box.size.z / 2};
    const float hi[3] = {box.center.x + box.size.x / 2, box.center.y + box.size.y / 2,
                         box.center.z + box.size.z / 2};
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to a pair of planes never crosses them: it either misses outright or is
        // left unlimited by this axis, and the division below is avoided.
        if (std::fabs(ds[k]) < 1e-12f) {
            if (os[k] < lo[k] || os[k] > hi[k]) return std::nullopt;
            continue;
        }
        float t0 = (lo[k] - os[k]) / ds[k], t1 = (hi[k] - os[k]) / ds[k];
        // A ray running towards the negative side meets the upper plane first.
        if (t0 > t1) std::swap(t0, t1);
        // The latest entry and the earliest exit bound the stretch inside. From z = -5 along +z, a
        // box from -1 to 1 gives enter 4 and leave 6.
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // enter > leave means the ray left one pair of planes before entering another. A negative
    // enter means the box is behind the origin or around it.
    if (enter > leave || enter < 0) return std::nullopt;
    return enter;
}

struct PlaneBounds {
    float minX, minY, maxX, maxY;
};

// Takes the x and y extent of the transformed corners, dropping z. A rotated box gets the upright
// rectangle around it: a unit square turned 45° about z becomes about 1.41 wide.
PlaneBounds BoundsInPlane(const BoxCollider& box) {
    const Mat4 m = box.node().localToWorldMatrix();
    PlaneBounds b{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of `corner` picks a side on one axis; 5 (binary 101) is +x, -y, +z.
        const Vec3 local{box.center.x + (corner & 1 ? 0.5f : -0.5f) * box.size.x,
                         box.center.y + (corner & 2 ? 0.5f : -0.5f) * box.size.y,
                         box.center.z + (corner & 4 ? 0.5f : -0.5f) * box.size.z};
        const Vec3 p = m.MultiplyPoint(local);
        b = {std::min(b.minX, p.x), std::min(b.minY, p.y), std::max(b.maxX, p.x), std::max(b.maxY, p.y)};
    }
    return b;
}

}  // namespace

// Leaves `hit` untouched unless a box is struck.
bool Physics::Raycast(const Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance) {
    const Vec3 direction = ray.direction.Normalized();
    // Normalized() returns zero for a vanishing direction and otherwise a length near 1, so 0.5
    // tells the two apart.
    if (direction.Length() < 0.5f) return false;
    // With a unit direction, the distances found are lengths in the scene and can be compared with
    // maxDistance.
    const Ray unit{ray.origin, direction};
    BoxCollider* best = nullptr;
    float bestDistance = 0;
    for (BoxCollider* box : scene.FindObjectsOfType<BoxCollider>()) {
        if (!Usable(*box)) continue;
        auto distance = EnterDistance(*box, unit);
        // Later colliders win ties: they are drawn over the earlier ones.
        if (distance && *distance <= maxDistance && (!best || *distance <= bestDistance)) {
            best = box;
            bestDistance = *distance;
        }
    }
    if (!best) return false;
    hit = {best, &best->node(), unit.GetPoint(bestDistance), bestDistance};
    return true;
}

bool Physics::OverlapInPlane(const BoxCollider& a, const BoxCollider& b) {
    const PlaneBounds p = BoundsInPlane(a), q = BoundsInPlane(b);
    // The strict comparisons mean boxes that merely share an edge do not overlap: ranges 0 to 1
    // and 1 to 2 fail at 1 < 1.
    return p.minX < q.maxX && q.minX < p.maxX && p.minY < q.maxY && q.minY < p.maxY;
}

// Part of the scene's frame: the contacts of this frame against those of the last one.
void Scene::RunTriggerContacts() {
    std::vector<BoxCollider*> boxes;
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>())
        if (Usable(*box)) boxes.push_back(box);
    std::vector<std::pair<Ref<Component>, Ref<Component>>> now;
    std::vector<std::pair<BoxCollider*, BoxCollider*>> entered;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            BoxCollider *a = boxes[i], *b = boxes[j];
            // One trigger in the pair is enough, and two colliders on the same node never make
            // contact.
            if (!(a->isTrigger || b->isTrigger) || &a->node() == &b->node() ||
                !Physics::OverlapInPlane(*a, *b))
                continue;
            // Lasting contacts are recorded too, so next frame they are recognized and not
            // announced again.
            now.emplace_back(a, b);
            // A destroyed collider's Ref reads as none, so a new collider at the same address is
            // not taken for the old one.
            const bool before = std::any_of(triggerContacts_.begin(), triggerContacts_.end(), [&](auto& p) {
                return p.first.get() == a && p.second.get() == b;
            });
            if (!before) entered.emplace_back(a, b);
        }
    // Replacing the whole list forgets ended contacts; boxes that part and meet again are
    // announced anew.
    triggerContacts_ = std::move(now);
    // Each node of a new contact hears of the other's collider; the calls may destroy either side.
    auto tell = [this](Ref<Component> self, Ref<Component> other) {
        if (!self || !other) return;
        // Copied first, because a callback may change the node's component list during the loop.
        std::vector<Ref<Component>> listeners;
        for (auto& c : self->node().components()) listeners.emplace_back(c.get());
        for (auto& ref : listeners) {
            Component* c = ref.get();
            // Fetched afresh for each listener, since the previous one may have destroyed it. The
            // cast holds because both Refs are made from BoxCollider pointers.
            auto* collider = static_cast<BoxCollider*>(other.get());
            if (c && collider && c->isActiveAndEnabled())
                Guarded(*c, "OnTriggerEnter", [c, collider] { c->OnTriggerEnter(*collider); });
        }
    };
    for (auto& [a, b] : entered) {
        Ref<Component> ra(a), rb(b);
        // If the first side's listeners destroy either collider, the second call finds an empty
        // Ref and returns.
        tell(ra, rb);
        tell(rb, ra);
    }
}

}  // namespace kivo
