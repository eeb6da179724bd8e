// A tracker for benchmarks that reports the same state every frame: the given prints at their poses, and
// optionally the camera picture and the lens they were found through.
#pragma once

#include <vector>

#include "host/services/image_tracker.h"

namespace kivo::bench {

class SteadyTracker : public ImageTracker, public TrackerCamera {
  public:
    explicit SteadyTracker(TrackingState state = {}) : state_(std::move(state)) {}

    Status AddTrackerData(const std::string&, bool) override { return Status::Ok(); }
    Status LoadTrackerData() override { return Status::Ok(); }
    Status StartTracker(TrackerType) override { return Status::Ok(); }
    void StopTracker() override {}
    void DestroyTracker() override {}
    void SetTrackingOption(TrackingOption) override {}
    std::optional<TrackingState> UpdateTrackingState() override { return state_; }
    TrackerCamera& camera() override { return *this; }
    ResultCode Start() override { return ResultCode::Success; }
    ResultCode Stop() override { return ResultCode::Success; }
    float GetMaxZoomValue() const override { return 0; }
    void SetZoom(float) override {}

  private:
    TrackingState state_;
};

}  // namespace kivo::bench
