// A camera: orthographic (by half the height it sees) or perspective (by its vertical field of view),
// drawing into a viewport rectangle given in fractions of the screen.
#pragma once

#include <string_view>

#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class Scene;

class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    static void Describe(Schema<Camera>& s) {
        s.Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("rect", &Camera::rect);
    }

    // The tag that marks a screen's main camera.
    static constexpr std::string_view kMainCameraTag = "MainCamera";
    // The first active, enabled camera whose node carries the main-camera tag; none if there is none.
    static Camera* Main(const Scene& scene);

    bool orthographic = false;
    float orthographicSize = 5;  // half the height seen, in world units
    float fieldOfView = 60;      // vertical, in degrees
    Rect rect{0, 0, 1, 1};       // viewport: lower-left corner and size as fractions of the screen
};

}  // namespace kivo
