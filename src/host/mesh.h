// A triangle mesh: vertex positions, texture coordinates, normals, vertex colours and triangles, with its
// bounding box and a revision, like a picture's, so a renderer sends it again only when it has changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/assets.h"
#include "host/math.h"

namespace kivo {

// An axis-aligned box by its centre and half-size.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    friend bool operator==(Bounds, Bounds) = default;
};

class Mesh : public Asset {
  public:
    static constexpr const char* kKind = "mesh";
    explicit Mesh(std::string name, std::vector<Vec3> vertices = {})
        : Asset(std::move(name)), vertices_(std::move(vertices)) {
        MarkChanged();
        RecalculateBounds();
    }
    const char* kind() const override { return kKind; }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    // Replaces the vertex array. The storage is reused when the new array is no longer, so rewriting the
    // same number of vertices every frame allocates nothing. The bounds stay until RecalculateBounds.
    void SetVertices(const std::vector<Vec3>& vertices) {
        vertices_.assign(vertices.begin(), vertices.end());
        MarkChanged();
    }
    // Changes with every SetVertices and MarkChanged; no two meshes of a run share one. The arrays below are
    // filled before the mesh is first drawn; whoever rewrites them later calls MarkChanged.
    std::uint64_t revision() const { return revision_; }
    void MarkChanged();
    // Tells the renderer the vertices change often, so it keeps them where rewriting is cheap.
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    std::vector<Vec2> uv;
    // One unit normal per vertex, from the model's own shape; empty lets the renderer average the
    // triangles' normals.
    std::vector<Vec3> normals;
    // One colour per vertex, multiplied with the material; empty draws every vertex white.
    std::vector<Color> colors;
    std::vector<int> triangles;  // three vertex indices per triangle

  private:
    std::vector<Vec3> vertices_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t revision_ = 0;
};

}  // namespace kivo
