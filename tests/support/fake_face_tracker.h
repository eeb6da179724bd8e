// A scripted face tracker. Tests set what the next reads report (a face's landmarks or none, the head pose,
// the face scale, the launch status, how many polls a camera's first frame takes) and read back the
// lifecycle calls it received, in order, as text. Its per-frame reads allocate nothing.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/services/face_tracker.h"
#include "host/texture.h"

namespace kivo::testing {

class FakeFaceTracker : public FaceTracker {
  public:
    FakeFaceTracker();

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

    // ---- script
    // The next reads report this face (result 1) or none (result 0).
    void ShowFace(const std::array<float, 60>& points);
    void LoseFace() { faceResult = 0; }
    int faceResult = 0;
    std::array<float, 60> facePoints{};
    std::array<float, 16> headPose{};  // column by column; identity at first
    Vec3 faceScale{1, 1, 1};
    int launchStatus = 0;
    // Polls after the launch or a set-up until the camera's first frame arrives.
    int pollsUntilLive = 1;
    // The rotation the live picture arrives with.
    int liveRotation = 0;
    // The size of the front camera that the launch opens.
    int launchWidth = 640, launchHeight = 480;

    // ---- record
    // "Launch", "SetupCamera 1280x720 60fps rear", "Shutdown", "SetPreviewStartHandler".
    std::vector<std::string> calls;
    int landmarkReads = 0;
    std::shared_ptr<Texture> placeholder;
    std::shared_ptr<Texture> live;  // the live picture of the current camera, once its first frame arrived
    std::array<float, 9> lastCalibrationIntrinsics{};
    std::array<float, 9> lastPoseIntrinsics{};
    // Calls the handler as the tracker does, for tests that need a picture of a given size or rotation.
    void StartPicture(const std::shared_ptr<Texture>& picture, int rotate);

  private:
    PreviewStartHandler handler_;
    int liveWidth_ = 0, liveHeight_ = 0;
    int pollsLeft_ = -1;  // -1: no camera frame is awaited
};

}  // namespace kivo::testing
