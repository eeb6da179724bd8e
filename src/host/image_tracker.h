// The camera-based image-target tracker: recognition-data files, a tracking state per frame with named
// results and 4×4 poses, the tracking options, and the camera that feeds it.
//
// A real tracker takes pictures from its camera source and computes each frame's state when asked; it is one
// shared instance among the services, started by each scan screen and destroyed by the screen that closes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/math.h"
#include "host/result.h"
#include "host/texture.h"

namespace kivo {

// The tracker's values for its tracking modes.
enum class TrackingOption { Normal = 1, Extended = 2, Multi = 4 };

// The kind of tracker to start; image targets are the only kind the app uses.
enum class TrackerType { Image = 2 };

// What the tracker camera reports for its start and stop.
enum class ResultCode { Success, Fail };
const char* ToString(ResultCode code);

// One tracked image of a frame.
struct Trackable {
    std::string id;
    // The trackable name of the recognised image (the marker name).
    std::string name;
    // Where the image is: held column by column, translation in column 3.
    Mat4 pose = Mat4::Identity();
};

struct TrackingResult {
    std::vector<Trackable> items;
    int count() const { return int(items.size()); }
    const Trackable& item(int i) const { return items.at(std::size_t(i)); }
};

// One frame of tracking: the results and the camera picture they were found in (none when the tracker
// has no picture to give).
struct TrackingState {
    TrackingResult result;
    std::shared_ptr<const Texture> cameraImage;
};

// The camera that feeds the tracker (the rear camera on a phone).
class TrackerCamera {
  public:
    virtual ~TrackerCamera() = default;
    virtual ResultCode Start() = 0;
    virtual ResultCode Stop() = 0;
    // The largest zoom value the camera takes; 0 when it cannot zoom. What one zoom unit means is the
    // camera's own scale.
    virtual float GetMaxZoomValue() const = 0;
    virtual void SetZoom(float zoom) = 0;
};

class ImageTracker {
  public:
    virtual ~ImageTracker() = default;

    // Queues a recognition-data file. `androidAsset` tells that the path names a file inside the Android
    // package; the app always passes false. An unusable path is an error naming it.
    virtual Status AddTrackerData(const std::string& path, bool androidAsset) = 0;
    // Loads the queued files; their images become trackable. A file that cannot be read or is not
    // recognition data is an error naming it, and the other files still load.
    virtual Status LoadTrackerData() = 0;

    virtual Status StartTracker(TrackerType type) = 0;
    virtual void StopTracker() = 0;
    // Releases the tracker and its loaded data; a later start begins empty.
    virtual void DestroyTracker() = 0;
    virtual void SetTrackingOption(TrackingOption option) = 0;

    // This frame's tracking state; none while the tracker is not running.
    virtual std::optional<TrackingState> UpdateTrackingState() = 0;

    virtual TrackerCamera& camera() = 0;
};

}  // namespace kivo
