// Pinch zoom: the change in finger distance between two frames moves the zoom level.
#include "scan/pinch_zoom.h"

#include <algorithm>
#include <cmath>

#include "host/scene.h"
#include "host/services/image_tracker.h"

namespace kivo {

void PinchZoom::Update() {
    const Input& input = scene().input();
    ImageTracker* tracker = services().imageTracker;
    if (input.touchCount() != 2 || !tracker) return;
    touchZero = input.GetTouch(0);
    touchOne = input.GetTouch(1);
    touchZeroPrevPos = touchZero.position - touchZero.deltaPosition;
    touchOnePrevPos = touchOne.position - touchOne.deltaPosition;
    prevTouchDeltaMag = (touchZeroPrevPos - touchOnePrevPos).Length();
    touchDeltaMag = (touchZero.position - touchOne.position).Length();
    deltaMagnitudediff = touchDeltaMag - prevTouchDeltaMag;

    TrackerCamera& camera = tracker->camera();
    // A camera that reports a maximum below 0 cannot zoom: the level stays at 0.
    const float maxZoom = std::max(camera.GetMaxZoomValue(), 0.f);
    CurrentCameraZoom = std::clamp(CurrentCameraZoom + deltaMagnitudediff * CameraZoomSpeed, 0.f, maxZoom);
    camera.SetZoom(std::trunc(CurrentCameraZoom));
}

}  // namespace kivo
