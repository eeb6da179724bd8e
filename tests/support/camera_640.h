// The camera the drawing tests look through: 640 x 480, its principal point off the centre, so a lens that
// ignores it shows.
#pragma once

#include "host/services/image_tracker.h"

namespace kivo {

inline CameraIntrinsics Camera640() {
    CameraIntrinsics k;
    k.width = 640;
    k.height = 480;
    k.fx = k.fy = 554.3f;
    k.cx = 330;
    k.cy = 235;
    return k;
}

}  // namespace kivo
