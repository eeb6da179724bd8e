// The root of a screen-space interface: the window's rectangle for the widgets below it, scaled from a
// reference resolution by a match rule so the interface keeps its proportions on any window. A canvas drawn
// by a camera also lies in that camera's view, so that the camera's rays meet its nodes where they are drawn.
#pragma once

#include <string_view>

#include "host/camera.h"
#include "host/math.h"
#include "host/schema.h"

namespace kivo {

class Scene;

class Canvas : public Component {
  public:
    static constexpr std::string_view kTypeName = "Canvas";
    static void Describe(Schema<Canvas>& s) {
        s.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("camera", &Canvas::camera)
            .Field("planeDistance", &Canvas::planeDistance);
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
    // How far in front of its camera the canvas lies, in the camera's world units.
    float planeDistance = 100;

    // Puts the canvas's node where its camera sees it as it is drawn on a window of that size: facing the
    // camera at `planeDistance`, scaled so that a point of the canvas and the window pixel it is drawn at lie
    // on one of the camera's rays. The widgets are drawn by their rectangles alone; this is what makes the
    // world objects among them (the colliders touches and the sticker drag find through the camera) agree
    // with the drawing at every window size. Without a camera, or with an empty viewport, nothing moves.
    void PlaceInCamera(int screenWidth, int screenHeight);
};

// Places every canvas of the scene that a camera draws (Canvas::PlaceInCamera); the frame does this before
// it routes touches, so a resized window is followed from its first frame.
void PlaceCanvasesInCameras(const Scene& scene, int screenWidth, int screenHeight);

}  // namespace kivo
