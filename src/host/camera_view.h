// What a camera sees of the screen: its rectangle in pixels, its aspect ratio and rays through screen points.
#pragma once

#include "host/camera.h"
#include "host/math.h"

namespace kivo {

// A half-line from `origin` along the unit vector `direction`, in the scene's space.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The camera's viewport in pixels of a screen of the given size (lower-left origin).
Rect PixelRect(const Camera& camera, int screenWidth, int screenHeight);
// The viewport's width divided by its height; 0 for an empty viewport.
float Aspect(const Camera& camera, int screenWidth, int screenHeight);
// The ray from the camera through a screen point in pixels (lower-left origin). An orthographic camera
// casts parallel rays from its near side; a perspective camera casts them from its position, through its
// lens when it has one. The camera looks along its node's +z axis with +y up.
Ray ScreenPointToRay(const Camera& camera, Vec2 screenPoint, int screenWidth, int screenHeight);

}  // namespace kivo
