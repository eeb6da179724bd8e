// Projection and view matrices.
#include "platform/gfx/projection.h"

#include <cmath>
#include <numbers>

namespace kivo {

// Builds matrices for column vectors, with translation in column 3 and +z pointing forward. Both
// projections send near to depth -1 and far to +1, so opposite bounds must differ.
// InverseTransform supplies the view step that comes before them.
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
    // Dividing by 360 converts to radians and halves the angle: 90 degrees gives f = 1.
    const float f = 1 / std::tan(fieldOfViewDegrees * std::numbers::pi_v<float> / 360);
    Mat4 m;
    m(0, 0) = f / aspect;
    m(1, 1) = f;
    m(2, 2) = (far + near) / (far - near);
    m(2, 3) = -2 * far * near / (far - near);
    // Clip w becomes the forward distance. With near 1 and far 3, z = 3 gives (2 * 3 - 3) / 3 = 1.
    m(3, 2) = 1;
    return m;
}

Mat4 PixelProjection(float width, float height) {
    return Orthographic(0, width, 0, height, -1, 1);
}

Mat4 InverseTransform(const Mat4& world) {
    // Columns 0-2 are rotation times scale: the inverse divides each by its squared length.
    Mat4 inv = Mat4::Identity();
    for (int c = 0; c < 3; ++c) {
        const Vec3 axis = world.Column(c);
        const float lengthSquared = Vec3::Dot(axis, axis);
        // An axis scaled by 2 is divided by 4, leaving length 1/2. This needs perpendicular axes;
        // a zero axis yields a zero row.
        const Vec3 row = lengthSquared > 0 ? axis / lengthSquared : Vec3{};
        inv(c, 0) = row.x;
        inv(c, 1) = row.y;
        inv(c, 2) = row.z;
    }
    const Vec3 t = world.Translation();
    for (int r = 0; r < 3; ++r) inv(r, 3) = -(inv(r, 0) * t.x + inv(r, 1) * t.y + inv(r, 2) * t.z);
    return inv;
}

}  // namespace kivo
