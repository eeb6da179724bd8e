// The scripted face tracker.
#include "support/fake_face_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo::testing {

FakeFaceTracker::FakeFaceTracker() : placeholder(std::make_shared<ImageTexture>(8, 8, Color{1, 1, 1, 1})) {
    headPose = Mat4::Identity().m;
}

void FakeFaceTracker::SetPreviewStartHandler(PreviewStartHandler handler) {
    calls.push_back("SetPreviewStartHandler");
    handler_ = std::move(handler);
}

// A negative status leaves the size and the countdown alone, so a failed launch never leads to a
// live picture.
int FakeFaceTracker::Launch() {
    calls.push_back("Launch");
    if (launchStatus >= 0) {
        liveWidth_ = launchWidth;
        liveHeight_ = launchHeight;
        pollsLeft_ = pollsUntilLive;
    }
    return launchStatus;
}

// Announces the placeholder at once with rotation 0; the live picture in the requested size
// follows from Poll.
void FakeFaceTracker::SetupCamera(int width, int height, int framesPerSecond, bool frontCamera) {
    calls.push_back("SetupCamera " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(framesPerSecond) + "fps " + (frontCamera ? "front" : "rear"));
    liveWidth_ = width;
    liveHeight_ = height;
    pollsLeft_ = pollsUntilLive;
    StartPicture(placeholder, 0);
}

void FakeFaceTracker::Shutdown() {
    calls.push_back("Shutdown");
    pollsLeft_ = -1;
}

void FakeFaceTracker::Poll() {
    // With pollsUntilLive at 2, the first poll counts down to 1 and returns, and the second
    // reaches 0 and delivers the picture.
    if (pollsLeft_ < 0 || --pollsLeft_ > 0) return;
    // Cleared before the handler runs, so a handler that calls SetupCamera starts a new countdown
    // that is not overwritten here.
    pollsLeft_ = -1;
    live = std::make_shared<ImageTexture>(liveWidth_, liveHeight_, Color{0.5f, 0.4f, 0.3f, 1});
    StartPicture(live, liveRotation);
}

void FakeFaceTracker::StartPicture(const std::shared_ptr<Texture>& picture, int rotate) {
    if (handler_) handler_(picture, rotate);
}

void FakeFaceTracker::ShowFace(const std::array<float, 60>& points) {
    facePoints = points;
    faceResult = 1;
}

int FakeFaceTracker::GetTrackPoints(std::span<float, 60> points) {
    ++landmarkReads;
    // Without a face the caller's buffer keeps its old contents, so the result has to be checked
    // before the points are used.
    if (faceResult >= 1) std::copy(facePoints.begin(), facePoints.end(), points.begin());
    return faceResult;
}

void FakeFaceTracker::Calibrate(std::span<const float, 9> intrinsics, float width, float height, float& fovx,
                                float& fovy) {
    std::copy(intrinsics.begin(), intrinsics.end(), lastCalibrationIntrinsics.begin());
    constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;
    // Elements 0 and 4 are the focal lengths in pixels. A width of 640 with a focal length of
    // 554.3 gives 2 * atan(0.577), about 60 degrees.
    fovx = 2 * std::atan(width / (2 * intrinsics[0])) * kDegrees;
    fovy = 2 * std::atan(height / (2 * intrinsics[4])) * kDegrees;
}

void FakeFaceTracker::GetHeadPose(std::span<float, 16> pose, std::span<const float, 9> intrinsics) {
    std::copy(intrinsics.begin(), intrinsics.end(), lastPoseIntrinsics.begin());
    std::copy(headPose.begin(), headPose.end(), pose.begin());
}

void FakeFaceTracker::GetFaceScale(float& x, float& y, float& z) {
    x = faceScale.x;
    y = faceScale.y;
    z = faceScale.z;
}

}  // namespace kivo::testing
