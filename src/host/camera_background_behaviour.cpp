// The camera background's picture.
#include "host/camera_background_behaviour.h"

namespace kivo {

void CameraBackgroundBehaviour::UpdateCameraBackgroundImage(const TrackingState& state) {
    if (state.cameraImage) picture_ = state.cameraImage;
}

}  // namespace kivo
