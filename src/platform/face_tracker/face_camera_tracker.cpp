// The desktop face tracker: camera sessions on a worker thread (or stepped), the preview-start contract,
// and the reads of the app, all taken from the newest finished camera frame.
#include "platform/face_tracker/face_camera_tracker.h"

#include <chrono>
#include <filesystem>
#include <opencv2/core.hpp>

#include "host/services/debug_log.h"
#include "platform/camera/face_demo_feed.h"
#include "platform/camera/step_hand_over.h"

namespace kivo::vision {

namespace {

// The front camera the launch opens: what the app asks of a front camera when it switches to one.
const cv::Size kLaunchSize(640, 480);
constexpr int kLaunchFramesPerSecond = 30;

cv::Matx33d ToMatrix(std::span<const float, 9> k) {
    return {k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8]};
}

// A line the worker leaves for the frame loop's log: the first one left is taken once.
class PendingReport {
  public:
    void Leave(std::string message) {
        std::lock_guard lock(mutex_);
        if (left_) return;
        text_ = std::move(message);
        left_ = true;
    }
    // The line, the first time it is asked for; empty before it is left and after.
    std::string Take() {
        if (!left_ || taken_) return {};
        taken_ = true;
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool left() const { return left_; }

  private:
    std::mutex mutex_;
    std::string text_;
    std::atomic<bool> left_ = false;
    bool taken_ = false;  // the frame loop's own
};

}  // namespace

// ---- one camera set-up: its source, its tracking and the hand-over of finished frames

class CameraFaceTracker::Camera {
  public:
    Camera(const FaceTrackerSettings& settings, const FaceLandmarker& landmarker, std::string sourceName,
           cv::Size size, int framesPerSecond, bool mirror)
        : settings_(settings),
          core_(landmarker, settings.tracking),
          sourceName_(std::move(sourceName)),
          size_(size),
          framesPerSecond_(std::max(1, framesPerSecond)),
          mirror_(mirror) {
        if (!settings_.stepMode)
            worker_ = std::thread([this] { Work(); });
        else if (settings_.stepOnWorker)
            worker_ = std::thread([this] { steps_.Serve([this](double dtSeconds) { Step(dtSeconds); }); });
    }
    ~Camera() {
        stop_ = true;
        steps_.Stop();
        if (worker_.joinable()) worker_.join();
    }

    // Step mode: reads and tracks one frame now, `dtSeconds` after the one before.
    void Step(double dtSeconds) {
        if (!opened_ && !Open()) return;
        if (!failed()) ReadAndTrack(dtSeconds);
    }

    // Step mode on the worker: the frame loop's side of the hand-over.
    StepHandOver& steps() { return steps_; }

    // Swaps the newest finished frame into `into` if one is waiting; never waits for the worker.
    bool TakeNewest(Finished& into) {
        std::unique_lock lock(handOver_, std::try_to_lock);
        if (!lock.owns_lock() || !hasReady_) return false;
        std::swap(ready_, into);
        hasReady_ = false;
        return true;
    }

    // The failure of the camera, and the failure of the tracking with the camera going on, to report once
    // each on the frame loop; empty when there is none (or it was taken).
    std::string TakeFailure() { return failure_.Take(); }
    std::string TakeTrackingFailure() { return trackingFailure_.Take(); }
    bool failed() const { return failure_.left(); }
    bool trackingFailed() const { return trackingFailure_.left(); }
    // The open gave the face demo feed (asked for, or standing in for a webcam that would not open).
    bool showsDemo() const { return showsDemo_; }

  private:
    bool Open() {
        opened_ = true;
        auto source = OpenSource();
        if (!source) {
            Fail(source.message());
            return false;
        }
        source_ = std::move(*source);
        return true;
    }

    Result<std::unique_ptr<FrameSource>> OpenSource() {
        const std::string sourceName = ResolveCameraSource(sourceName_);
        if (settings_.openSource) return settings_.openSource(sourceName, size_);
        if (!IsDemoSource(sourceName)) {
            auto source = OpenFrameSource(sourceName);
            // A webcam found by "auto" that will not open gives way to the demo feed.
            if (source || sourceName_ != "auto") return source;
        }
        showsDemo_ = true;
        return OpenFaceDemoFeed(settings_.demoPortrait, size_);
    }

    void Fail(const std::string& message) { failure_.Leave(message); }

    void Work() {
        if (!Open()) return;
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / framesPerSecond_));
        auto due = Clock::now();
        auto previous = due;
        while (!stop_ && !failed()) {
            std::this_thread::sleep_until(due);
            const auto now = Clock::now();
            due = std::max(due + period, now);
            ReadAndTrack(std::chrono::duration<double>(now - previous).count());
            previous = now;
        }
    }

    void ReadAndTrack(double dtSeconds) {
        if (Status s = ReadFrame(*source_, frame_, dtSeconds); !s) {
            Fail(s.message());
            return;
        }
        if (frame_.bgr.empty()) return;
        // The camera boundary: what the tracking throws ends the tracking, not the program, and face mode
        // goes on showing the camera; anything else thrown here ends the camera.
        try {
            Track();
        } catch (const std::exception& e) {
            Fail(source_->describe() + ": " + OneLine(e));
        }
    }

    // Tracks the frame read (unless the tracking failed before) and hands it over.
    void Track() {
        const cv::Mat* picture = &frame_.bgr;
        if (mirror_) {
            cv::flip(frame_.bgr, mirrored_, 1);
            picture = &mirrored_;
        }
        const double sinceLast = sequenceSeen_ ? frame_.seconds - lastSeconds_ : 0;
        lastSeconds_ = frame_.seconds;
        sequenceSeen_ = true;
        back_.face = {};
        if (!trackingFailed()) {
            try {
                back_.face = core_.Process(*picture, sinceLast);
            } catch (const std::exception& e) {
                trackingFailure_.Leave("tracking " + source_->describe() + " failed: " + OneLine(e));
            }
        }
        back_.stats = core_.stats();
        back_.sequence = frame_.sequence;
        ToLivePixels(*picture, back_.pixels);
        std::lock_guard lock(handOver_);
        std::swap(back_, ready_);
        hasReady_ = true;
    }

    const FaceTrackerSettings& settings_;
    FaceTrackingCore core_;
    std::string sourceName_;
    cv::Size size_;
    int framesPerSecond_;
    bool mirror_;

    std::unique_ptr<FrameSource> source_;
    bool opened_ = false;
    std::atomic<bool> showsDemo_ = false;
    CameraFrame frame_;
    cv::Mat mirrored_;
    bool sequenceSeen_ = false;
    double lastSeconds_ = 0;

    std::mutex handOver_;
    Finished back_, ready_;
    bool hasReady_ = false;
    PendingReport failure_, trackingFailure_;

    std::atomic<bool> stop_ = false;
    std::thread worker_;
    // Step mode on the worker: a step asked for and not finished yet.
    StepHandOver steps_;
};

// ---- the tracker

CameraFaceTracker::CameraFaceTracker(FaceTrackerSettings settings)
    : settings_(std::move(settings)), placeholder_(MakePlaceholderPicture()) {
    lastPose_ = HeadPose{}.ColumnMajor();
}

CameraFaceTracker::~CameraFaceTracker() {
    CloseCamera();
}

void CameraFaceTracker::SetPreviewStartHandler(PreviewStartHandler handler) {
    handler_ = std::move(handler);
}

const FaceLandmarker* CameraFaceTracker::Model() {
    if (landmarker_) return landmarker_.get();
    if (!modelError_.empty()) return nullptr;  // reported once already
    auto loaded = FaceLandmarker::Load(settings_.modelPath);
    if (!loaded) {
        modelError_ = loaded.message();
        Debug::LogError("face tracker: " + modelError_ + "; face mode stays idle");
        return nullptr;
    }
    landmarker_ = std::move(*loaded);
    return landmarker_.get();
}

int CameraFaceTracker::Launch() {
    if (!Model()) return -1;
    OpenCamera(kLaunchSize, kLaunchFramesPerSecond, true);
    return 0;
}

void CameraFaceTracker::SetupCamera(int width, int height, int framesPerSecond, bool frontCamera) {
    CloseCamera();
    if (handler_) handler_(placeholder_, 0);
    if (Model()) OpenCamera(cv::Size(width, height), framesPerSecond, frontCamera);
}

void CameraFaceTracker::Shutdown() {
    reopenOnResume_.reset();
    CloseCamera();
}

void CameraFaceTracker::SetPaused(bool paused) {
    if (paused && camera_) {
        reopenOnResume_ = setup_;
        CloseCamera();
    } else if (!paused && reopenOnResume_ && landmarker_) {
        const CameraSetup setup = *reopenOnResume_;
        reopenOnResume_.reset();
        OpenCamera(setup.size, setup.framesPerSecond, setup.front);
    }
}

void CameraFaceTracker::OpenCamera(cv::Size size, int framesPerSecond, bool front) {
    CloseCamera();
    setup_ = {size, framesPerSecond, front};
    const std::string& sourceName = front ? settings_.frontCamera : settings_.rearCamera;
    camera_ = std::make_unique<Camera>(settings_, *landmarker_, sourceName, size, framesPerSecond, front);
    unsteppedSeconds_ = 0;
}

bool CameraFaceTracker::cameraFailed() const {
    return camera_ && camera_->failed();
}

bool CameraFaceTracker::showsDemoFeed() const {
    return camera_ && camera_->showsDemo();
}

void CameraFaceTracker::CloseCamera() {
    camera_.reset();
    live_.Stop();
    liveStarted_ = false;
    front_.sequence = 0;
    front_.face = {};
    front_.stats = {};
    pose_ = {};
}

void CameraFaceTracker::Poll() {
    if (!camera_) return;
    const bool onWorker = settings_.stepMode && settings_.stepOnWorker;
    bool askNext = onWorker;
    if (onWorker && settings_.waitForStep)
        camera_->steps().Wait();
    else if (onWorker)
        askNext = camera_->steps().Finished();
    else if (settings_.stepMode)
        camera_->Step(settings_.stepSeconds);
    TakeFrame();
    // Asked for once the finished frame is taken, so the next step cannot replace it first.
    if (!onWorker || !camera_) return;
    unsteppedSeconds_ += settings_.stepSeconds;
    if (askNext) {
        camera_->steps().Ask(unsteppedSeconds_);
        unsteppedSeconds_ = 0;
    }
}

void CameraFaceTracker::TakeFrame() {
    if (std::string failure = camera_->TakeFailure(); !failure.empty())
        Debug::LogError("face tracker: " + failure + "; face mode shows no camera");
    if (std::string failure = camera_->TakeTrackingFailure(); !failure.empty())
        Debug::LogError("face tracker: " + failure + "; face mode goes on without tracking");
    if (!camera_->TakeNewest(front_)) return;
    if (!liveStarted_) {
        live_.Start(front_.pixels.size);
        liveStarted_ = true;
        live_.Show(front_.pixels);
        if (handler_) handler_(live_.texture(), 0);
        return;
    }
    live_.Show(front_.pixels);
}

int CameraFaceTracker::GetTrackPoints(std::span<float, 60> points) {
    if (!front_.face.tracked) return 0;
    const float height = float(front_.pixels.size.height);
    for (std::size_t i = 0; i < front_.face.points.size(); ++i) {
        points[2 * i] = front_.face.points[i].x;
        points[2 * i + 1] = height - front_.face.points[i].y;
    }
    return 1;
}

void CameraFaceTracker::Calibrate(std::span<const float, 9> intrinsics, float width, float height,
                                  float& fovx, float& fovy) {
    const cv::Vec2f fov = FieldsOfView(ToMatrix(intrinsics), width, height);
    fovx = fov[0];
    fovy = fov[1];
}

void CameraFaceTracker::GetHeadPose(std::span<float, 16> pose, std::span<const float, 9> intrinsics) {
    const cv::Matx33d K = ToMatrix(intrinsics);
    if (front_.face.tracked && (pose_.sequence != front_.sequence || pose_.intrinsics != K)) {
        // The previous frame's pose seeds this one when it was solved for the same camera.
        const bool sameCamera = pose_.intrinsics == K;
        auto solved = SolveHeadPose(front_.face.points, K, sameCamera ? pose_.pose : std::nullopt);
        pose_.sequence = front_.sequence;
        pose_.intrinsics = K;
        if (solved) {
            pose_.pose = solved;
            lastPose_ = solved->ColumnMajor();
            faceScale_ = FaceScale(front_.face.points, K, *solved);
        }
    }
    std::copy(lastPose_.begin(), lastPose_.end(), pose.begin());
}

void CameraFaceTracker::GetFaceScale(float& x, float& y, float& z) {
    if (front_.face.tracked && pose_.sequence != front_.sequence) {
        // Not asked for a pose this frame: solve one through a plain camera of the picture's size.
        const cv::Size size = front_.pixels.size;
        const double f = std::max(size.width, size.height);
        const cv::Matx33d K(f, 0, size.width / 2.0, 0, f, size.height / 2.0, 0, 0, 1);
        if (auto solved = SolveHeadPose(front_.face.points, K))
            faceScale_ = FaceScale(front_.face.points, K, *solved);
    }
    x = faceScale_[0];
    y = faceScale_[1];
    z = faceScale_[2];
}

int CameraFaceTracker::GetMouthOpen(float& openness) {
    openness = front_.face.tracked ? front_.face.mouthOpenness : 0;
    if (!front_.face.tracked) return -1;
    return front_.face.mouthOpen ? 1 : 0;
}

std::string CameraFaceTracker::StateLine() const {
    if (!modelError_.empty()) return "face idle (no landmark model)";
    if (!camera_) return "face idle";
    if (camera_->failed()) return "face idle (camera failed)";
    if (camera_->trackingFailed()) return "face idle (tracking failed)";
    if (front_.sequence == 0) return "face starting";
    const FaceTrackingStats& s = front_.stats;
    return std::string(front_.face.tracked ? "face tracked" : "face searching") + " (camera frame " +
           std::to_string(front_.sequence) + ", tracked " + std::to_string(s.tracked) + ", detections " +
           std::to_string(s.detections) + ", re-detections " + std::to_string(s.redetections) + ")";
}

}  // namespace kivo::vision
