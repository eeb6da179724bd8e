// Triangle meshes with vertex colours built from simple solids, for the generated models.
#pragma once

#include <cstdint>
#include <vector>

#include "cast.h"
#include "emblems.h"

namespace kivo::content {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
Vec3 Normalized(Vec3 v);
Vec3 Cross(Vec3 a, Vec3 b);

struct MeshData {
    std::vector<float> positions;  // x y z per vertex
    std::vector<float> normals;    // x y z per vertex
    std::vector<float> colors;     // r g b a per vertex
    std::vector<float> uvs;        // u v per vertex, when the mesh is textured
    std::vector<uint32_t> indices;
    size_t VertexCount() const { return positions.size() / 3; }
    size_t TriangleCount() const { return indices.size() / 3; }
};

// Solids are added with their own vertices; +Y is up, +Z faces the viewer, lengths in model units.
class MeshBuilder {
  public:
    MeshData& mesh() { return mesh_; }

    // An ellipsoid; squareness above 1 flattens it towards a rounded box.
    void Ellipsoid(Vec3 centre, Vec3 radii, Rgb color, int segments = 16, int rings = 10,
                   double squareness = 1);
    // A solid of revolution about the vertical axis through centre: profile (radius, height) from bottom
    // to top, the radius scaled by depthScale along Z.
    void Lathe(Vec3 centre, const std::vector<std::pair<double, double>>& profile, Rgb color,
               int segments = 16, double depthScale = 1);
    // A cone from a round base to a tip.
    void Cone(Vec3 base, Vec3 tip, double radius, Rgb color, int segments = 10);
    // A tube along a polyline with a radius per point.
    void Tube(const std::vector<Vec3>& path, const std::vector<double>& radii, Rgb color, int segments = 8);
    // A ring about the vertical axis.
    void Torus(Vec3 centre, double ringRadius, double tubeRadius, Rgb color, double depthScale = 1,
               int segments = 20, int sides = 6);
    // An emblem outline extruded along Z, facing +Z, rotated about Z by turn.
    void Extrusion(const std::vector<Point>& outline, Vec3 centre, double size, double depth, Rgb color,
                   double turn = 0);
    // A flat rectangle facing +Z with texture coordinates (0, 0) top-left to (1, 1) bottom-right.
    void TexturedQuad(double width, double height, Vec3 bottomCentre);
    // A soft shadow on the ground (y = height) under a figure: an upward disc of the given radii, darkest
    // in the middle and fading to nothing at its rim.
    void ContactShadow(Vec3 centre, double radiusX, double radiusZ, double darkness);

  private:
    uint32_t Vertex(Vec3 p, Vec3 n, Rgb c, double alpha = 1);
    MeshData mesh_;
};

// Leaves out the triangles of (nearly) no area: the poles and seams of the solids make them, and they only
// cost drawing and spoil averaged normals.
void DropDegenerateTriangles(MeshData& mesh);
// Scales the mesh evenly about its upright axis (x = z = 0) so it stands `height` tall with its lowest
// point on y = 0.
void FitHeight(MeshData& mesh, double height);

}  // namespace kivo::content
