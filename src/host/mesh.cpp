// Mesh bounds and revisions.
#include "host/mesh.h"

#include <algorithm>
#include <atomic>

namespace kivo {

void Mesh::MarkChanged() {
    // One counter for the run: a mesh made where a freed one lived never takes its revision. Meshes are
    // loaded off the frame loop too.
    static std::atomic<std::uint64_t> next{1};
    revision_ = next.fetch_add(1, std::memory_order_relaxed);
}

// Sweeps the vertices once for each axis's minimum and maximum, then keeps midpoint and
// half-difference: x from 2 to 6 gives centre 4, extent 2.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices_.front(), hi = lo;
    for (const Vec3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace kivo
