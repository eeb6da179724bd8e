// The matrices that take the scene to GL's clip space. Cameras look along their node's +z with +y up, so
// view space keeps +z forward and the projections below map nearer points to smaller depth.
#pragma once

#include <span>

#include "host/math.h"

namespace kivo {

// Points in the box left..right, bottom..top, near..far (distances ahead of the camera) to clip space.
Mat4 Orthographic(float left, float right, float bottom, float top, float near, float far);
// A vertical field of view in degrees, width / height, near and far distances ahead of the camera.
Mat4 Perspective(float fieldOfViewDegrees, float aspect, float near, float far);
// Frame pixels (lower-left origin) to clip space: for interfaces drawn in pixels, depth ignored.
Mat4 PixelProjection(float width, float height);
// The window pixels (lower-left origin) of `viewport` that points taken to clip space by `toClip` can cover:
// the box round where they land, the whole viewport when one lies at or behind the eye (it lands nowhere
// useful), an empty rectangle without points.
Rect ProjectedReach(std::span<const Vec3> points, const Mat4& toClip, Rect viewport);
// The inverse of a rigid transform with scale (a camera's world matrix): world to view space.
Mat4 InverseTransform(const Mat4& world);

}  // namespace kivo
