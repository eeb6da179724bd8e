// The camera background's picture and the lens it gives its camera.
#include "host/camera_background_behaviour.h"

#include "host/camera.h"
#include "host/node.h"

namespace kivo {

void CameraBackgroundBehaviour::UpdateCameraBackgroundImage(const TrackingState& state) {
    if (state.cameraImage) {
        picture_ = state.cameraImage;
        rotation_ = state.pictureRotation;
        mirrored_ = state.pictureMirrored;
    }
    const CameraIntrinsics& k = state.intrinsics;
    if (k.width <= 0 || k.height <= 0 || k.fx <= 0 || k.fy <= 0) return;
    if (Camera* camera = node().GetComponent<Camera>())
        camera->pictureLens = PictureLens{k, state.pictureRotation, state.pictureMirrored};
}

}  // namespace kivo
