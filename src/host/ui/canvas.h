// The root of a screen-space interface: the window's rectangle for the widgets below it, scaled from a
// reference resolution by a match rule so the interface keeps its proportions on any window.
#pragma once

#include <string_view>

#include "host/camera.h"
#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class Canvas : public Component {
  public:
    static constexpr std::string_view kTypeName = "Canvas";
    static void Describe(Schema<Canvas>& s) {
        s.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("camera", &Canvas::camera);
    }

    // Window pixels per canvas unit. With match 0 the canvas is as wide as the reference (the window's
    // width decides), with 1 as high; between them the two scales are blended on a logarithmic scale, so
    // that 0.5 gives the geometric mean. A window or reference without area gives 1.
    float ScaleFactor(int screenWidth, int screenHeight) const;

    // The layout is drawn for this window size, in canvas units: a portrait phone screen.
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    // The camera whose pass draws this interface (among its other content, if the camera's mask holds the
    // widgets' layers); none draws it over everything, after every camera, and so does a camera that has
    // been destroyed, so the interface stays in sight. While the camera is hidden the interface is not drawn.
    Ref<Camera> camera;
};

}  // namespace kivo
