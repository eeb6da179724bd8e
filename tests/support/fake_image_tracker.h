// A scripted image tracker and its camera. Every call is recorded in one list, in order; while the tracker
// runs, each frame's state holds the items the test last asked it to see.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/services/image_tracker.h"
#include "host/texture.h"

namespace kivo::testing {

class FakeTrackerCamera : public TrackerCamera {
  public:
    explicit FakeTrackerCamera(std::vector<std::string>& calls) : calls_(calls) {}
    ResultCode Start() override;
    ResultCode Stop() override;
    float GetMaxZoomValue() const override { return maxZoom; }
    void SetZoom(float zoom) override;

    bool running = false;
    float maxZoom = 10;
    // Every zoom value set, in order.
    std::vector<float> zooms;

  private:
    std::vector<std::string>& calls_;
};

class FakeImageTracker : public ImageTracker {
  public:
    Status AddTrackerData(const std::string& path, bool androidAsset) override;
    Status LoadTrackerData() override;
    Status StartTracker(TrackerType type) override;
    void StopTracker() override;
    void DestroyTracker() override;
    void SetTrackingOption(TrackingOption option) override;
    std::optional<TrackingState> UpdateTrackingState() override;
    TrackerCamera& camera() override { return trackerCamera; }

    // ---- script
    // From the next frame on, every state holds these items (in this order).
    void See(std::vector<Trackable> items) { view_ = std::move(items); }
    void SeeNothing() { view_.clear(); }

    // "AddTrackerData <path> <true|false>", "LoadTrackerData", "StartTracker 2", "StopTracker",
    // "DestroyTracker", "SetTrackingOption 4", "Camera.Start", "Camera.Stop", "Camera.SetZoom 2".
    std::vector<std::string> calls;
    // The calls whose text begins with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    void ClearCalls() { calls.clear(); }

    bool running = false;
    TrackingOption option = TrackingOption::Normal;
    // Files queued and not yet loaded, and every file loaded since the last destroy.
    std::vector<std::string> queued;
    std::vector<std::string> loaded;
    // Paths whose add fails.
    std::vector<std::string> unusable;
    // The camera picture every state carries.
    std::shared_ptr<const Texture> cameraImage = std::make_shared<ImageTexture>(640, 480);
    // The camera every state describes; no pinhole by default.
    CameraIntrinsics intrinsics;
    int pictureRotation = 0;
    bool pictureMirrored = false;
    // Why every state says nothing is found.
    TrackingHint hint = TrackingHint::None;
    FakeTrackerCamera trackerCamera{calls};

  private:
    std::vector<Trackable> view_;
};

// A tracked item at a world position and rotation.
Trackable Seen(const std::string& name, Vec3 position = {}, Quat rotation = {}, const std::string& id = "");

}  // namespace kivo::testing
