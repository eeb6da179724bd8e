// Vectors, quaternions and 4×4 matrices (held column by column, translation in column 3).
#pragma once

#include <array>
#include <cmath>

namespace kivo {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vec3, Vec3) = default;
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Length() const { return std::sqrt(Dot(*this, *this)); }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
};

// A rectangle by its lower-left corner and size; cameras use it for their viewport in fractions of the
// screen.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(Rect, Rect) = default;
};

// The part two rectangles share; one without area (at the first's corner) when they share none.
Rect Intersection(const Rect& a, const Rect& b);
inline bool HasArea(const Rect& r) {
    return r.width > 0 && r.height > 0;
}
// Whether `inner` lies wholly inside `outer` (edges may touch).
inline bool Contains(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

// Unit quaternion; composition a * b applies b first, then a.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation by Euler angles in degrees, applied about z, then x, then y.
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    // The rotation whose forward (+z) axis is `forward` and whose up axis comes nearest to `up`.
    static Quat LookRotation(Vec3 forward, Vec3 up);
    Vec3 EulerAngles() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
    friend bool operator==(Quat, Quat) = default;
    // Angle in degrees between two rotations.
    static float Angle(Quat a, Quat b);
};

// 4×4 matrix, element (row r, column c) at m[c * 4 + r].
struct Mat4 {
    std::array<float, 16> m{};

    static Mat4 Identity();
    static Mat4 FromColumns(const float* sixteen);
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
    static Mat4 RotationZ(float degrees);
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    // The first three entries of column c.
    Vec3 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
    // The length of column c with all four of its entries.
    float ColumnLength(int c) const;
    Vec3 Translation() const { return Column(3); }
    // Rotation whose forward axis is column 2 and whose up axis comes nearest to column 1.
    Quat Rotation() const { return Quat::LookRotation(Column(2), Column(1)); }
    // Scale from the lengths of the first three columns, each taken with all four entries.
    Vec3 LossyScale() const { return {ColumnLength(0), ColumnLength(1), ColumnLength(2)}; }
    Vec3 MultiplyPoint(Vec3 p) const;
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

}  // namespace kivo
