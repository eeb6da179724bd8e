// A drawing camera that sees through a real camera: the pinhole of its pictures and how they are shown
// (turned and mirrored), how a picture fills a viewport, and the projection that matches that fill. The
// camera background draws the picture with FitPicture and a camera with a lens projects with
// LensProjection, so a point at a tracked pose lands on the picture where the picture shows it, whatever
// the viewport's shape.
#pragma once

#include "host/math.h"
#include "host/services/image_tracker.h"

namespace kivo {

struct PictureLens {
    // In pixels of the picture as delivered.
    CameraIntrinsics intrinsics;
    // How the picture is shown: mirrored left to right first, then turned clockwise by this many degrees
    // (taken to the nearest quarter turn).
    int rotation = 0;
    bool mirrored = false;
};

// A rotation in degrees as a number of clockwise quarter turns, 0 to 3.
int QuarterTurns(int degrees);

// The window rectangle (lower-left origin) a width x height picture fills once turned by `rotation`
// degrees: its aspect kept, centred on the viewport and covering it, the parts beyond it cut off.
Rect FitPicture(int width, int height, int rotation, Rect viewport);

// Camera-frame points (host/services/image_tracker.h) to the viewport's clip space: through the pinhole,
// mirrored and turned as the picture is shown, and cut exactly as FitPicture cuts the picture. Near and far
// are distances ahead of the camera. The identity for a lens without a usable pinhole.
Mat4 LensProjection(const PictureLens& lens, Rect viewport, float nearPlane, float farPlane);

// The direction in the camera's frame (not normalised, z = 1) of the ray through a point of the viewport
// given in its clip coordinates (-1 to 1 across each side): the inverse of LensProjection's picture part.
Vec3 LensRayDirection(const PictureLens& lens, Rect viewport, Vec2 viewportClip);

}  // namespace kivo
