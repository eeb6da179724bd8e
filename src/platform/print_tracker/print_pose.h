// A print's pose in the camera's frame from its four corners in the picture, the camera's pinhole and the
// print's printed size, in the axes and units that host/services/image_tracker.h states.
#pragma once

#include <optional>

#include "host/math.h"
#include "host/services/image_tracker.h"
#include "platform/print_tracker/target.h"

namespace kivo::vision {

std::optional<Mat4> PoseFromCorners(const Quad& corners, const CameraIntrinsics& camera, float widthMetres,
                                    float heightMetres);

// The intrinsics of a camera with no calibration: square pixels, the principal point at the centre and
// the given horizontal field of view.
CameraIntrinsics DefaultIntrinsics(int width, int height, float horizontalFieldOfViewDegrees = 60);

}  // namespace kivo::vision
