// Projection and view matrices.
#include "platform/gfx/projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kivo {

// Depth grows along +z: near maps to -1 and far to 1. Each pair of bounds must differ, since their
// difference is a divisor.
Mat4 Orthographic(float left, float right, float bottom, float top, float near, float far) {
    Mat4 m = Mat4::Identity();
    m(0, 0) = 2 / (right - left);
    m(1, 1) = 2 / (top - bottom);
    m(2, 2) = 2 / (far - near);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 3) = -(far + near) / (far - near);
    return m;
}

Mat4 Perspective(float fieldOfViewDegrees, float aspect, float near, float far) {
    // Dividing by 360 halves the angle while converting it to radians: 90 degrees gives tan(45°),
    // so f is 1.
    const float f = 1 / std::tan(fieldOfViewDegrees * std::numbers::pi_v<float> / 360);
    Mat4 m;
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    m(2, 2) = (far + near) / (far - near);
    m(2, 3) = -2 * far * near / (far - near);
    // Clip w becomes the view-space z, so points in front have positive w; after the divide, z =
    // near gives -1 and z = far gives 1.
    m(3, 2) = 1;
    return m;
}

Mat4 PixelProjection(float width, float height) {
    return Orthographic(0, width, 0, height, -1, 1);
}

// Holds only while the three axes stay perpendicular; a sheared matrix would get a wrong inverse.
Mat4 InverseTransform(const Mat4& world) {
    // Columns 0-2 are rotation times scale: the inverse divides each by its squared length.
    Mat4 inv = Mat4::Identity();
    for (int c = 0; c < 3; ++c) {
        const Vec3 axis = world.Column(c);
        const float lengthSquared = Vec3::Dot(axis, axis);
        // An axis scaled by 2 has squared length 4, so its row comes out scaled by 1/2. A
        // collapsed axis gets a zero row instead of a division by zero.
        const Vec3 row = lengthSquared > 0 ? axis / lengthSquared : Vec3{};
        inv(c, 0) = row.x;
        inv(c, 1) = row.y;
        inv(c, 2) = row.z;
    }
    const Vec3 t = world.Translation();
    // Uses the rows filled above, so it must follow them: the inverse offset is the negated
    // translation taken through the inverted axes.
    for (int r = 0; r < 3; ++r) inv(r, 3) = -(inv(r, 0) * t.x + inv(r, 1) * t.y + inv(r, 2) * t.z);
    return inv;
}

Rect ProjectedReach(std::span<const Vec3> points, const Mat4& toClip, Rect viewport) {
    if (points.empty()) return {viewport.x, viewport.y, 0, 0};
    constexpr float kFar = std::numeric_limits<float>::max();
    float x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
    for (Vec3 p : points) {
        const float w = toClip(3, 0) * p.x + toClip(3, 1) * p.y + toClip(3, 2) * p.z + toClip(3, 3);
        // A point level with or behind the eye has no usable projection, so the answer widens to
        // the whole viewport. The negated test catches a NaN w too.
        if (!(w > 1e-6f)) return viewport;
        const float x = (toClip(0, 0) * p.x + toClip(0, 1) * p.y + toClip(0, 2) * p.z + toClip(0, 3)) / w;
        const float y = (toClip(1, 0) * p.x + toClip(1, 1) * p.y + toClip(1, 2) * p.z + toClip(1, 3)) / w;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Maps -1..1 onto the viewport: x0 = -0.5 in a 200-wide viewport at 0 gives 50.
    const float left = viewport.x + (x0 + 1) / 2 * viewport.width,
                right = viewport.x + (x1 + 1) / 2 * viewport.width;
    const float bottom = viewport.y + (y0 + 1) / 2 * viewport.height,
                top = viewport.y + (y1 + 1) / 2 * viewport.height;
    return Intersection(viewport, {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)});
}

}  // namespace kivo
