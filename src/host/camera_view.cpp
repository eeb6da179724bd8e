// Camera viewports and rays.
#include "host/camera_view.h"

#include <cmath>
#include <numbers>

#include "host/node.h"

namespace kivo {

// Turns a camera's fractional viewport into pixels and a screen point into a ray in the scene.
// Aspect and ScreenPointToRay both start from PixelRect, so they agree on the rectangle. The ray
// takes the orthographic case first, then the lens, then the field of view, so a lens has no
// effect on an orthographic camera.
Rect PixelRect(const Camera& camera, int screenWidth, int screenHeight) {
    const float w = float(screenWidth), h = float(screenHeight);
    return {camera.rect.x * w, camera.rect.y * h, camera.rect.width * w, camera.rect.height * h};
}

float Aspect(const Camera& camera, int screenWidth, int screenHeight) {
    const Rect r = PixelRect(camera, screenWidth, screenHeight);
    return r.height > 0 ? r.width / r.height : 0.f;
}

Ray ScreenPointToRay(const Camera& camera, Vec2 screenPoint, int screenWidth, int screenHeight) {
    const Rect r = PixelRect(camera, screenWidth, screenHeight);
    // The point in the viewport, from -1 to 1 across each side.
    const float nx = r.width > 0 ? (screenPoint.x - r.x) / r.width * 2.f - 1.f : 0.f;
    // In a viewport from 0 to 200 pixels high, y = 150 gives 150 / 200 * 2 - 1 = 0.5. An empty
    // side gives 0, the centre, instead of dividing by zero.
    const float ny = r.height > 0 ? (screenPoint.y - r.y) / r.height * 2.f - 1.f : 0.f;
    const float aspect = r.height > 0 ? r.width / r.height : 1.f;
    const Node& n = camera.node();
    const Quat q = n.rotation();
    const Vec3 right = q * Vec3{1, 0, 0}, up = q * Vec3{0, 1, 0}, forward = q * Vec3{0, 0, 1};
    if (camera.orthographic) {
        const float halfHeight = camera.orthographicSize;
        return {n.position() + right * (nx * halfHeight * aspect) + up * (ny * halfHeight), forward};
    }
    if (camera.pictureLens) {
        const Vec3 d = LensRayDirection(*camera.pictureLens, r, {nx, ny});
        return {n.position(), (right * d.x + up * d.y + forward * d.z).Normalized()};
    }
    // Dividing by 360 halves the angle and converts it to radians at once: 60 degrees gives
    // tan(30°), about 0.577.
    const float tanHalf = std::tan(camera.fieldOfView * std::numbers::pi_v<float> / 360.f);
    const Vec3 dir = forward + right * (nx * tanHalf * aspect) + up * (ny * tanHalf);
    return {n.position(), dir.Normalized()};
}

}  // namespace kivo
