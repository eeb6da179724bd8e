// The face landmark tracker with its own camera: it opens a camera, shows its picture through one
// preview-start handler, and reports thirty facial landmarks, the head pose and the face's 3D scale.
//
// Everything runs on the frame-loop thread. The program calls Poll once per frame before the scene's
// frame; every read below returns what that Poll found, and the points, pose, scale, mouth and live picture
// of one Poll come from one camera frame (a tracker working on a thread of its own hands a finished frame
// over whole, and Poll never waits for it). Buffers are the caller's and are only written.
// docs/face.md settles the desktop tracker's choices: mirroring, axes, units, the reference face.
#pragma once

#include <functional>
#include <memory>
#include <span>

namespace kivo {

class Texture;

class FaceTracker {
  public:
    // Called each time a camera picture begins, with the picture and its rotation: the whole degrees the
    // picture frame is turned counterclockwise as seen (about +z, as the app turns it).
    using PreviewStartHandler = std::function<void(const std::shared_ptr<Texture>& preview, int rotate)>;

    virtual ~FaceTracker() = default;

    // One slot: a new handler replaces the one before.
    virtual void SetPreviewStartHandler(PreviewStartHandler handler) = 0;
    // Starts the tracker and opens the front camera; a negative status means it failed.
    virtual int Launch() = 0;
    // Reopens the camera of that kind at that size and rate. Inside this call the handler receives a plain
    // white placeholder picture with rotation 0; when the camera's first frame arrives (in a later Poll) it
    // receives the live picture, sized as the camera's frames. The live picture stays one object that the
    // tracker rewrites every frame, so the handler is not called again until the next set-up.
    virtual void SetupCamera(int width, int height, int framesPerSecond, bool frontCamera) = 0;
    // Stops the camera and the tracking.
    virtual void Shutdown() = 0;
    // The frame-loop step: takes the newest camera frame and its landmarks, pose and scale.
    virtual void Poll() = 0;

    // Thirty (x, y) landmark points in pixels of the live picture as shown (x from its left edge, y from its
    // bottom edge; a mirrored front-camera picture's points are those of the face it shows), point i at
    // elements 2i and 2i + 1, in a fixed order (see docs/face.md). Returns 1 or more when a face is tracked
    // and the points are valid, 0 or less otherwise.
    virtual int GetTrackPoints(std::span<float, 60> points) = 0;
    // Horizontal and vertical field of view in degrees of a picture of that size seen through the
    // intrinsic matrix (3 × 3, row by row: fx 0 cx / 0 fy cy / 0 0 1).
    virtual void Calibrate(std::span<const float, 9> intrinsics, float width, float height, float& fovx,
                           float& fovy) = 0;
    // The head pose as a 4 × 4 matrix, column by column (translation in elements 12 to 14), in the frame
    // of a camera with those intrinsics and no lens distortion: +x to the picture's right, +y to its top,
    // +z along the view. It carries the head frame (+x the person's right, +y up, +z out through the nose,
    // origin at the nose bridge, millimetres) into that frame; a face looking into the camera is turned
    // half a turn about y.
    virtual void GetHeadPose(std::span<float, 16> pose, std::span<const float, 9> intrinsics) = 0;
    // The face's size relative to the tracker's reference face (a mean adult face), one factor per axis:
    // with one camera the overall size goes into the pose's distance, so the factors are the face's
    // proportions (width, height, and their mean for depth).
    virtual void GetFaceScale(float& x, float& y, float& z) = 0;
    // The mouth judged against the person's own closed mouth (the lip gap over the eye distance, from a
    // baseline taken when the face locks, with hysteresis): 1 open, 0 closed, negative when no face is
    // tracked or the tracker does not judge mouths. `openness` is the gap ratio above the baseline. The app
    // keeps its own mouth rule (the distance of points 28 and 29); this is on offer beside it.
    virtual int GetMouthOpen(float& openness) {
        openness = 0;
        return -1;
    }
};

}  // namespace kivo
