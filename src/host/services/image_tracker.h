// The camera-based image-target tracker: recognition-data files, a tracking state per frame with named
// results and 4×4 poses, the tracking options, and the camera that feeds it.
//
// A real tracker takes pictures from its camera source and computes each frame's state when asked; it is one
// shared instance among the services, started by each scan screen and destroyed by the screen that closes.
#pragma once

#include <cstdint>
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

// How sure the tracker is of an item it reports.
enum class TrackableStatus {
    // Seen in this frame's picture.
    Tracked,
    // Not seen for a few frames (covered for a moment); reported at its last pose so the found/lost edges
    // do not flicker.
    Held,
    // Extended tracking: out of view or covered, its pose carried along by the camera's own motion.
    Extended,
};

// One tracked image of a frame.
struct Trackable {
    // Stays the same while the tracker follows the same printed copy; two copies of one print differ.
    std::string id;
    // The trackable name of the recognised image (the marker name).
    std::string name;
    // Where the image is, held column by column with the translation in column 3, mapping the image's own
    // frame into the camera's frame. Both are left-handed with units of metres, the scene's convention:
    //  - camera frame: origin at the camera's centre of projection, +x to the right of the picture, +y to
    //    its top, +z along the viewing direction (a visible print has a positive z);
    //  - image frame: origin at the centre of the print, +x along its width toward its right edge, +z along
    //    its height toward its top edge, +y out of its printed face toward whoever looks at it. A print
    //    lying on a table therefore has +y up, like the scene's floor.
    Mat4 pose = Mat4::Identity();
    TrackableStatus status = TrackableStatus::Tracked;
};

struct TrackingResult {
    std::vector<Trackable> items;
    int count() const { return int(items.size()); }
    const Trackable& item(int i) const { return items.at(std::size_t(i)); }
};

// Why a frame shows no print, as a hint the app can show the user.
enum class TrackingHint { None, TooDark, TooBlurred, TooMuchGlare, PrintTooSmall };
const char* ToString(TrackingHint hint);

// The camera as a pinhole, in pixels of the camera picture (origin at its top-left, y down): what a drawing
// camera needs so that a model drawn at a pose stands exactly on the print in the picture.
struct CameraIntrinsics {
    int width = 0, height = 0;
    float fx = 0, fy = 0;  // focal lengths in pixels
    float cx = 0, cy = 0;  // principal point
    // The vertical field of view in degrees for a drawing camera whose viewport shows the whole picture.
    float VerticalFieldOfView() const;
    // A projection (column by column, into clip space with x, y, z in -1..1 and the view along +z of the
    // camera frame above) that puts a camera-frame point where the picture shows it, principal point
    // included.
    Mat4 Projection(float nearPlane, float farPlane) const;
};

// One frame of tracking: the results and the camera picture they were found in (none when the tracker
// has no picture to give).
struct TrackingState {
    TrackingResult result;
    std::shared_ptr<const Texture> cameraImage;
    // The camera frame both came from: 1 for a source's first frame, one more per frame.
    std::uint64_t frameSequence = 0;
    CameraIntrinsics intrinsics;
    // How the picture must be flipped (left to right, first) and turned (then, clockwise, whole degrees) to
    // be seen upright; the poses and intrinsics are in the frame of the picture as delivered. The scan
    // screens' drawing camera shows the picture so and projects through the intrinsics with the same flip and
    // turn (host/picture_lens.h).
    int pictureRotation = 0;
    bool pictureMirrored = false;
    TrackingHint hint = TrackingHint::None;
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
