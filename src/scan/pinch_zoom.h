// Turns a two-finger pinch into the zoom of the image tracker's camera.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/services/input.h"

namespace kivo {

class PinchZoom : public Component {
  public:
    static constexpr std::string_view kTypeName = "PinchZoom";
    static void Describe(Schema<PinchZoom>& s) { s.Field("CameraZoomSpeed", &PinchZoom::CameraZoomSpeed); }

    void Update() override;

    // Zoom units per pixel of change in finger distance.
    float CameraZoomSpeed = 0.05f;
    // The accumulated zoom level, kept between 0 and the camera's maximum; sent cut to a whole number.
    float CurrentCameraZoom = 0;
    Touch touchZero;
    Touch touchOne;
    Vec2 touchZeroPrevPos;
    Vec2 touchOnePrevPos;
    float prevTouchDeltaMag = 0;
    float touchDeltaMag = 0;
    float deltaMagnitudediff = 0;
};

}  // namespace kivo
