// Solids for the generated models: ellipsoids, lathes, cones, tubes, rings, extrusions. Triangles wind
// counter-clockwise seen from outside, as glTF expects of front faces.
#include "mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kivo::content {

// Builds triangle solids by appending vertices and indices to one shared mesh. Each solid notes
// the index its vertices start at and numbers its triangles from there, so several can be added
// one after another. Ellipsoids, lathes, tubes and rings are grids of rows whose last column
// repeats the first, which makes a row one vertex longer than its segment count. The two functions
// at the end work on finished mesh data, dropping triangles without area and scaling to a height.
Vec3 Normalized(Vec3 v) {
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector gives straight up instead of a division by zero, so Vertex never stores a zero
    // normal for one.
    return l > 0 ? v * (1 / l) : Vec3{0, 1, 0};
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Takes the index before pushing, so it names the vertex being added. The normal need not be of
// unit length, as it is normalised here.
uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, Rgb c, double alpha) {
    uint32_t index = uint32_t(mesh_.VertexCount());
    for (double v : {p.x, p.y, p.z}) mesh_.positions.push_back(float(v));
    n = Normalized(n);
    for (double v : {n.x, n.y, n.z}) mesh_.normals.push_back(float(v));
    for (double v : {c.r, c.g, c.b, alpha}) mesh_.colors.push_back(float(v));
    return index;
}

namespace {

// std::pow gives NaN for a negative base with a fractional exponent, so the size is raised and the
// sign put back: -0.25 with exponent 0.5 gives -0.5.
double SignedPow(double v, double e) {
    return std::copysign(std::pow(std::fabs(v), e), v);
}

}  // namespace

void MeshBuilder::Ellipsoid(Vec3 c, Vec3 r, Rgb color, int segments, int rings, double squareness) {
    // Squareness 1 gives a true ellipsoid and larger values swell it towards a box: at 2 the
    // exponent is 0.5, and cos 45° = 0.707 becomes 0.841. It must not be zero.
    const double e = 1 / squareness;
    uint32_t first = uint32_t(mesh_.VertexCount());
    for (int i = 0; i <= rings; ++i) {
        double lat = M_PI * i / rings - M_PI / 2;
        for (int j = 0; j <= segments; ++j) {
            double lon = 2 * M_PI * j / segments;
            double cl = SignedPow(std::cos(lat), e), sl = SignedPow(std::sin(lat), e);
            double x = cl * SignedPow(std::sin(lon), e), z = cl * SignedPow(std::cos(lon), e);
            Vec3 p{c.x + r.x * x, c.y + r.y * sl, c.z + r.z * z};
            // Exact for squareness 1 and an approximation otherwise. No radius may be zero, as
            // each one divides here.
            Vec3 n{x / r.x, sl / r.y, z / r.z};
            Vertex(p, n, color);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // b lies one row above a, and a + 1 is to its right seen from outside, which makes the
            // order below counter-clockwise. At the poles a row shrinks to a point, leaving
            // slivers that DropDegenerateTriangles can remove.
            uint32_t a = first + i * (segments + 1) + j, b = a + segments + 1;
            mesh_.indices.insert(mesh_.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
}

// The profile holds (radius, height) pairs and must run from bottom to top; the other way round,
// both normals and winding would face inwards.
void MeshBuilder::Lathe(Vec3 c, const std::vector<std::pair<double, double>>& profile, Rgb color,
                        int segments, double depthScale) {
    uint32_t first = uint32_t(mesh_.VertexCount());
    const int n = int(profile.size());
    for (int i = 0; i < n; ++i) {
        auto [r, h] = profile[i];
        // The profile's slope gives the normal's tilt.
        auto prev = profile[std::max(0, i - 1)], next = profile[std::min(n - 1, i + 1)];
        double dr = next.first - prev.first, dh = next.second - prev.second;
        for (int j = 0; j <= segments; ++j) {
            double lon = 2 * M_PI * j / segments;
            double sx = std::sin(lon), cz = std::cos(lon);
            Vec3 p{c.x + r * sx, c.y + h, c.z + r * cz * depthScale};
            // Squashing z by depthScale means dividing the normal's z by it to stay perpendicular
            // to the surface. Where the radius shrinks upwards, dr is negative and the normal
            // tilts up.
            Vec3 normal{dh * sx, -dr, dh * cz / depthScale};
            Vertex(p, normal, color);
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = first + i * (segments + 1) + j, b = a + segments + 1;
            mesh_.indices.insert(mesh_.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
}

void MeshBuilder::Cone(Vec3 base, Vec3 tip, double radius, Rgb color, int segments) {
    Vec3 axis = Normalized(tip - base);
    // The helper axis changes to x when the cone stands nearly upright, because a cross product
    // with a parallel y would vanish.
    Vec3 side = Normalized(Cross(axis, std::fabs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    Vec3 up = Cross(side, axis);
    uint32_t apex = Vertex(tip, axis, color);
    uint32_t centre = Vertex(base, axis * -1, color);
    uint32_t first = uint32_t(mesh_.VertexCount());
    for (int j = 0; j < segments; ++j) {
        double a = 2 * M_PI * j / segments;
        Vec3 dir = side * std::cos(a) + up * std::sin(a);
        // The lean of 0.4 towards the tip is fixed, whatever the cone's real slope.
        Vertex(base + dir * radius, dir + axis * 0.4, color);
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = first + j, b = first + (j + 1) % segments;
        // The ring runs clockwise seen from the tip, so the side takes b before a and the base a
        // before b.
        mesh_.indices.insert(mesh_.indices.end(), {b, a, apex, a, b, centre});
    }
}

// path and radii must be equally long and not empty, as the caps read both ends.
void MeshBuilder::Tube(const std::vector<Vec3>& path, const std::vector<double>& radii, Rgb color,
                       int segments) {
    uint32_t first = uint32_t(mesh_.VertexCount());
    const int n = int(path.size());
    for (int i = 0; i < n; ++i) {
        // The direction spans both neighbours, so rings at a bend lean halfway; an end point uses
        // its single neighbour.
        Vec3 dir = Normalized(path[std::min(n - 1, i + 1)] - path[std::max(0, i - 1)]);
        Vec3 side = Normalized(Cross(dir, std::fabs(dir.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0}));
        Vec3 up = Cross(side, dir);
        for (int j = 0; j <= segments; ++j) {
            double a = 2 * M_PI * j / segments;
            Vec3 out = side * std::cos(a) + up * std::sin(a);
            Vertex(path[i] + out * radii[i], out, color);
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = first + i * (segments + 1) + j, b = a + segments + 1;
            // Here the ring runs the opposite way to a lathe's, so the triangle order is swapped
            // to keep faces outward.
            mesh_.indices.insert(mesh_.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // Round caps.
    Ellipsoid(path.front(), {radii.front(), radii.front(), radii.front()}, color, 8, 4);
    // Each cap is a whole sphere of the end's radius, not a half.
    Ellipsoid(path.back(), {radii.back(), radii.back(), radii.back()}, color, 8, 4);
}

void MeshBuilder::Torus(Vec3 c, double R, double r, Rgb color, double depthScale, int segments, int sides) {
    uint32_t first = uint32_t(mesh_.VertexCount());
    for (int i = 0; i <= segments; ++i) {
        double u = 2 * M_PI * i / segments;
        // Only the ring's path is flattened, not its thickness: with R 1, r 0.1 and depthScale 0.5
        // it reaches z = 0.6.
        Vec3 ring{std::sin(u), 0, std::cos(u) * depthScale};
        for (int j = 0; j <= sides; ++j) {
            double v = 2 * M_PI * j / sides;
            Vec3 out = Normalized(Vec3{std::sin(u), 0, std::cos(u)}) * std::cos(v) + Vec3{0, std::sin(v), 0};
            Vertex(c + ring * R + out * r, out, color);
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t a = first + i * (sides + 1) + j, b = a + sides + 1;
            mesh_.indices.insert(mesh_.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// The outline must run clockwise as seen from the front, or the faces and rim would turn inwards,
// and its points must be visible from the middle for the fans to work.
void MeshBuilder::Extrusion(const std::vector<Point>& outline, Vec3 c, double size, double depth, Rgb color,
                            double turn) {
    const int n = int(outline.size());
    auto at = [&](int i, double z) {
        // Outlines have y pointing down and meshes have it up, hence the minus.
        double x = outline[i].x * size, y = -outline[i].y * size;
        double ct = std::cos(turn), st = std::sin(turn);
        return Vec3{c.x + x * ct - y * st, c.y + x * st + y * ct, c.z + z};
    };
    for (double z : {depth / 2, -depth / 2}) {  // front and back faces, fanned from the middle
        Vec3 normal{0, 0, z > 0 ? 1.0 : -1.0};
        uint32_t centre = Vertex({c.x, c.y, c.z + z}, normal, color);
        uint32_t first = uint32_t(mesh_.VertexCount());
        for (int i = 0; i < n; ++i) Vertex(at(i, z), normal, color);
        for (int i = 0; i < n; ++i) {
            uint32_t a = first + i, b = first + (i + 1) % n;
            if (z > 0)
                mesh_.indices.insert(mesh_.indices.end(), {centre, b, a});
            else
                mesh_.indices.insert(mesh_.indices.end(), {centre, a, b});
        }
    }
    for (int i = 0; i < n; ++i) {  // the rim
        Vec3 p0 = at(i, depth / 2), p1 = at((i + 1) % n, depth / 2);
        Vec3 normal = Normalized(Cross(p1 - p0, Vec3{0, 0, 1}));
        normal = normal * -1;
        // Each rim side gets four vertices of its own, so its flat normal is not blended with its
        // neighbours or the faces.
        uint32_t a = Vertex(p0, normal, color), b = Vertex(p1, normal, color);
        uint32_t d = Vertex(at(i, -depth / 2), normal, color),
                 e = Vertex(at((i + 1) % n, -depth / 2), normal, color);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, d, b, e, d});
    }
}

// b is the middle of the bottom edge. Each corner row holds the x and y factors, then u and v,
// with v = 0 at the top of the picture.
void MeshBuilder::TexturedQuad(double w, double h, Vec3 b) {
    const double corners[4][4] = {{-0.5, 1, 0, 0}, {0.5, 1, 1, 0}, {0.5, 0, 1, 1}, {-0.5, 0, 0, 1}};
    uint32_t first = uint32_t(mesh_.VertexCount());
    for (auto& k : corners) {
        Vertex({b.x + k[0] * w, b.y + k[1] * h, b.z}, {0, 0, 1}, Rgb{1, 1, 1});
        // The other solids add no texture coordinates, so a quad needs a mesh to itself for their
        // number to match the vertices, as glTF requires.
        mesh_.uvs.push_back(float(k[2]));
        mesh_.uvs.push_back(float(k[3]));
    }
    mesh_.indices.insert(mesh_.indices.end(), {first, first + 3, first + 1, first + 1, first + 3, first + 2});
}

void MeshBuilder::ContactShadow(Vec3 c, double rx, double rz, double darkness) {
    // Rings from the middle out, their darkness falling off like a blurred disc's.
    const double rings[][2] = {{0, 1}, {0.5, 0.95}, {0.72, 0.7}, {0.88, 0.3}, {1, 0}};
    const int segments = 32;
    const Rgb shade{0.06, 0.05, 0.1};
    // Darkness is carried in the vertex alpha: with 0.6, the ring at 0.72 of the radius gets 0.42
    // and the edge 0.
    const uint32_t centre = Vertex(c, {0, 1, 0}, shade, darkness);
    uint32_t previous = 0;
    for (size_t r = 1; r < std::size(rings); ++r) {
        const uint32_t first = uint32_t(mesh_.VertexCount());
        for (int j = 0; j < segments; ++j) {
            const double a = 2 * M_PI * j / segments;
            Vertex(c + Vec3{std::sin(a) * rx * rings[r][0], 0, std::cos(a) * rz * rings[r][0]}, {0, 1, 0},
                   shade, darkness * rings[r][1]);
        }
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = first + j, b = first + (j + 1) % segments;
            // The first ring has only the centre inside it and becomes a fan; later rings join the
            // previous one with quads.
            if (r == 1) {
                mesh_.indices.insert(mesh_.indices.end(), {centre, a, b});
            } else {
                const uint32_t pa = previous + j, pb = previous + (j + 1) % segments;
                mesh_.indices.insert(mesh_.indices.end(), {pa, a, b, pa, b, pb});
            }
        }
        previous = first;
    }
}

// Only indices are removed; vertices stay, even if unused. The limit is in the mesh's own units,
// so scaling beforehand changes what is dropped.
void DropDegenerateTriangles(MeshData& mesh) {
    auto at = [&](uint32_t i) {
        return Vec3{mesh.positions[3 * i], mesh.positions[3 * i + 1], mesh.positions[3 * i + 2]};
    };
    std::vector<uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = at(mesh.indices[t]),
                   n = Cross(at(mesh.indices[t + 1]) - a, at(mesh.indices[t + 2]) - a);
        // Twice the area; a millionth of a square unit is far below a pixel of a figure two units tall.
        if (std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) > 2e-6)
            kept.insert(kept.end(), mesh.indices.begin() + t, mesh.indices.begin() + t + 3);
    }
    mesh.indices = std::move(kept);
}

void FitHeight(MeshData& mesh, double height) {
    double low = 1e30, high = -1e30;
    for (size_t i = 1; i < mesh.positions.size(); i += 3) {
        low = std::min(low, double(mesh.positions[i]));
        high = std::max(high, double(mesh.positions[i]));
    }
    // Leaves an empty or completely flat mesh alone, where the division below would have no usable
    // height.
    if (!(high > low)) return;
    const double k = height / (high - low);
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.positions[i] = float((mesh.positions[i] - (i % 3 == 1 ? low : 0)) * k);
}

}  // namespace kivo::content
