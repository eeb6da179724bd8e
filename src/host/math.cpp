// Rectangle, quaternion and matrix arithmetic.
#include "host/math.h"

#include <algorithm>
#include <numbers>

namespace kivo {

// Computes rectangle overlaps, rotations as quaternions, and 4×4 transforms. Angles come in and go
// out in degrees and are turned into radians only inside. Euler angles are built from axis
// rotations and read back by the matching inverse, so the two must keep the same axis order.
// Matrices take their rotated axes from the quaternion product with a vector, which expects a unit
// quaternion.
Rect Intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width),
                top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch count as sharing nothing. For {0,0,4,4} and {2,1,4,4} the edges
    // are left 2, bottom 1, right 4, top 4, giving {2,1,2,3}.
    if (right <= left || top <= bottom) return {a.x, a.y, 0, 0};
    return {left, bottom, right - left, top - bottom};
}

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
constexpr float kRadToDeg = 180.f / std::numbers::pi_v<float>;

// Brings an angle into 0 up to but not including 360, so -90 becomes 270.
float WrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0.
    return a >= 360.f ? a - 360.f : a;
}
}  // namespace

// The axis may have any length but zero. A quaternion holds half the angle: 90 degrees about z
// gives roughly (0, 0, 0.707, 0.707).
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(Vec3 d) {
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

// The x angle comes from asin and so lies within 90 degrees of zero before wrapping. Other inputs
// come back as an equal rotation with different numbers: Euler(120, 0, 0) reads as about (60, 180,
// 180).
Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push the value just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ex = std::asin(sinX), ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: only y − z is defined, so z is taken as 0.
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0;
    } else {
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
    }
    return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Equals q * v * inverse(q) with fewer multiplications, for unit q only. For 90 degrees about z
// and v = (1,0,0), t is (0,1.414,0), and the sum v + (0,1,0) + (-1,0,0) is (0,1,0).
Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * q.w + Vec3::Cross(u, t);
}

// q and -q are the same rotation, hence the absolute value. The dot product is the cosine of half
// the angle, so the result is doubled.
float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.f * std::acos(std::min(d, 1.f)) * kRadToDeg;
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    // Normalized() gives length 1 or 0, so 0.5 merely tells the two apart.
    if (f.Length() < 0.5f) return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.Length() < 0.5f) {
        // Up parallel to forward: pick any perpendicular right axis.
        r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, f).Normalized();
    }
    Vec3 u = Vec3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is not near zero, since the others are divided
    // by s, four times that component.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn to face (0,0,-1) with y up has diagonal -1, 1, -1 and lands here: s is 4 and
        // q is (0,1,0,0).
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Mat4 Mat4::Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.f;
    return r;
}

Mat4 Mat4::FromColumns(const float* sixteen) {
    Mat4 r;
    std::copy(sixteen, sixteen + 16, r.m.begin());
    return r;
}

// Scales first, then rotates, then moves: each of the first three columns is a rotated axis times
// its scale, and the bottom row stays 0, 0, 0, 1.
Mat4 Mat4::TRS(Vec3 p, Quat q, Vec3 s) {
    Mat4 r = Identity();
    Vec3 cols[3] = {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
    for (int c = 0; c < 3; ++c) {
        r.m[c * 4] = cols[c].x;
        r.m[c * 4 + 1] = cols[c].y;
        r.m[c * 4 + 2] = cols[c].z;
    }
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    return r;
}

float Mat4::ColumnLength(int c) const {
    const float* v = &m[c * 4];
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
}

Mat4 Mat4::RotationZ(float degrees) {
    return TRS({}, Quat::AngleAxis(degrees, {0, 0, 1}), {1, 1, 1});
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const Mat4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // Matrices made by TRS give w = 1 and skip the division; a w near zero is left undivided.
    if (std::fabs(w) > 1e-12f && w != 1.f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// The product applies b first, then a.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, c);
            r(row, c) = s;
        }
    return r;
}

}  // namespace kivo
