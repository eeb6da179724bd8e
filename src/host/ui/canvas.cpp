// The canvas's scale for a window.
#include "host/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/camera_view.h"
#include "host/node.h"
#include "host/scene.h"

namespace kivo {

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    // Keeps zero sizes out of the divisions and logarithms below; the negated tests also reject
    // NaN.
    if (screenWidth <= 0 || screenHeight <= 0 || !(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1;
    const float byWidth = std::log2(float(screenWidth) / referenceResolution.x);
    const float byHeight = std::log2(float(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // A 2160 by 1920 window on a 1080 by 1920 reference has logarithms 1 and 0; match 0.5 gives 2
    // to the 0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::PlaceInCamera(int screenWidth, int screenHeight) {
    const Camera* eye = camera.get();
    if (!eye) return;
    const Rect view = PixelRect(*eye, screenWidth, screenHeight);
    if (!(view.width > 0) || !(view.height > 0)) return;
    // World units per window pixel in the plane the canvas lies in.
    const float halfHeight =
        eye->orthographic ? eye->orthographicSize
                          : planeDistance * std::tan(eye->fieldOfView * std::numbers::pi_v<float> / 360.f);
    // The field of view is in degrees, so pi / 360 yields half the angle in radians. An
    // orthographic size of 5 over 1000 pixels gives 0.01 units per pixel.
    const float perPixel = 2 * halfHeight / view.height;
    const Node& at = eye->node();
    const Quat turn = at.rotation();
    const Vec3 right = turn * Vec3{1, 0, 0}, up = turn * Vec3{0, 1, 0}, forward = turn * Vec3{0, 0, 1};
    // The canvas's origin is the window's lower-left corner; the viewport's centre is on the camera's axis.
    const float centreX = view.x + view.width / 2, centreY = view.y + view.height / 2;
    // Steps from the camera left and down by the viewport centre's pixel offset, then forward: a
    // centre at (540, 960) with 0.01 units per pixel moves 5.4 left and 9.6 down.
    node().SetPosition(at.position() - right * (perPixel * centreX) - up * (perPixel * centreY) +
                       forward * planeDistance);
    node().SetRotation(turn);
    // One canvas unit covers ScaleFactor pixels, each perPixel world units wide.
    const float unit = perPixel * ScaleFactor(screenWidth, screenHeight);
    node().localScale = {unit, unit, unit};
}

void PlaceCanvasesInCameras(const Scene& scene, int screenWidth, int screenHeight) {
    for (Canvas* canvas : scene.FindObjectsOfType<Canvas>())
        if (canvas->enabled() && canvas->camera) canvas->PlaceInCamera(screenWidth, screenHeight);
}

}  // namespace kivo
