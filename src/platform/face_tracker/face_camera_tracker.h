// The face tracker of the desktop: implements host/services/face_tracker.h with camera sources, the 68-point
// landmark model, detect-then-track on a worker thread, solvePnP head pose and the face demo feed.
//
// Implements: the preview-start contract (white placeholder with rotation 0 inside every set-up, the live
// picture in the Poll that sees that camera's first frame), thirty points, calibration, head pose, face
// scale, a mouth-open judgement. Does not: pause with the app (a desktop program has no pause), turn
// pictures (desktop cameras deliver upright frames, so the rotation handed over is always 0).
//
// Settled here (docs/face.md has the reasons):
// - Rotation: degrees counterclockwise, as seen, that the picture frame is turned; 0 on the desktop.
// - Mirroring: the front camera's picture is mirrored like a looking-glass, and the points, the pose and the
//   left and right of the thirty are those of the face as it appears in that mirrored picture. The rear
//   camera's picture is shown as taken.
// - Same frame: the points, pose, scale, mouth and live picture that one Poll takes come from one camera
//   frame. The worker publishes each finished frame whole; Poll only swaps it in and never waits.
// - Pose: in the model camera's frame (+x right, +y up, +z along the view; left-handed, as the scene is),
//   millimetres, head frame as in face_pose.h. Face scale: the face's proportions against the mean face.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/services/face_tracker.h"
#include "platform/camera/face_live_picture.h"
#include "platform/camera/frame_source.h"
#include "platform/face_tracker/face_landmarks.h"
#include "platform/face_tracker/face_pose.h"
#include "platform/face_tracker/face_tracking.h"

namespace kivo::vision {

struct FaceTrackerSettings {
    // Camera sources (frame_source.h), "demo" for the face demo feed, "auto" for /dev/video0 when there is
    // one and the demo feed otherwise.
    std::string frontCamera = "auto";
    std::string rearCamera = "auto";
    std::string modelPath = kDefaultFaceModelPath;
    std::string demoPortrait;  // the portrait of the demo feed (content/faces/astronaut.png)
    // Step mode: no worker thread; each Poll reads one frame, advancing file and demo sources by
    // stepSeconds, and tracks it before it returns. Deterministic, for tests and the headless program.
    bool stepMode = false;
    double stepSeconds = 1.0 / 30;
    // With stepMode: each frame is read and tracked on a worker while the frame loop goes on; each Poll
    // takes the frame the Poll before asked for (a frame late, the same on every run) and asks for the next.
    bool stepOnWorker = false;
    // With stepOnWorker: false, Poll never waits: it takes the newest finished frame and, when the worker is
    // free, asks for the next, which advances the source by the program time since the frame before, so the
    // tracking keeps its own rate and the feed keeps the program's time.
    bool waitForStep = true;
    FaceTrackingSettings tracking;
    // Opens a camera by its resolved source name for a set-up of that size, on the thread that reads it.
    // None: the demo forms open the face demo feed and every other form opens with OpenFrameSource.
    std::function<Result<std::unique_ptr<FrameSource>>(const std::string& sourceName, cv::Size size)>
        openSource;
};

class CameraFaceTracker : public FaceTracker {
  public:
    explicit CameraFaceTracker(FaceTrackerSettings settings);
    ~CameraFaceTracker() override;

    void SetPreviewStartHandler(PreviewStartHandler handler) override;
    int Launch() override;
    void SetupCamera(int width, int height, int framesPerSecond, bool frontCamera) override;
    void Shutdown() override;
    void Poll() override;
    int GetTrackPoints(std::span<float, 60> points) override;
    void Calibrate(std::span<const float, 9> intrinsics, float width, float height, float& fovx,
                   float& fovy) override;
    void GetHeadPose(std::span<float, 16> pose, std::span<const float, 9> intrinsics) override;
    void GetFaceScale(float& x, float& y, float& z) override;
    int GetMouthOpen(float& openness) override;

    // True while a camera is open (from a launch or set-up to the shutdown, except while paused).
    bool running() const { return camera_ != nullptr; }
    // The open camera could not be opened or has failed for good (it shows nothing until set up again).
    bool cameraFailed() const;
    // The open camera gives the face demo feed, asked for or standing in for a webcam "auto" found and
    // could not open.
    bool showsDemoFeed() const;
    // The program's pause: closes the open camera, and resuming opens it again as it was set up (the
    // camera's pictures and the face found start over). Nothing opens on resume after a shutdown.
    void SetPaused(bool paused);
    // One line for the program's frame log: "face tracked", "face searching", "face idle (why)".
    std::string StateLine() const;
    // The counters of the current camera's tracking so far, as of the last Poll.
    const FaceTrackingStats& stats() const { return front_.stats; }
    // The camera frame the last Poll took (0 before the first).
    std::uint64_t frameSequence() const { return front_.sequence; }

  private:
    // One finished camera frame: its picture and everything tracked in it.
    struct Finished {
        std::uint64_t sequence = 0;
        LivePixels pixels;
        FaceFrameResult face;
        FaceTrackingStats stats;
    };
    class Camera;

    void OpenCamera(cv::Size size, int framesPerSecond, bool front);
    void CloseCamera();
    // Reports the camera's failures and takes its newest finished frame into the live picture.
    void TakeFrame();
    const FaceLandmarker* Model();

    FaceTrackerSettings settings_;
    PreviewStartHandler handler_;
    std::shared_ptr<Texture> placeholder_;
    std::unique_ptr<FaceLandmarker> landmarker_;
    std::string modelError_;

    std::unique_ptr<Camera> camera_;
    struct CameraSetup {
        cv::Size size;
        int framesPerSecond = 0;
        bool front = true;
    };
    CameraSetup setup_;            // the open camera's
    double unsteppedSeconds_ = 0;  // stepOnWorker: program time no step has advanced the camera by yet
    std::optional<CameraSetup> reopenOnResume_;
    FaceLivePicture live_;
    bool liveStarted_ = false;
    Finished front_;

    // The pose of the current frame for the last intrinsics asked, and the face scale that goes with it.
    struct PoseCache {
        std::uint64_t sequence = 0;
        cv::Matx33d intrinsics;
        std::optional<HeadPose> pose;
    } pose_;
    std::array<float, 16> lastPose_{};
    cv::Vec3f faceScale_{1, 1, 1};
};

}  // namespace kivo::vision
