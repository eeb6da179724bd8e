// The scripted image tracker.
#include "support/fake_image_tracker.h"

#include <algorithm>
#include <sstream>

namespace kivo::testing {

namespace {
// Writes calls down as text and updates the public fields a test reads back. Paths wait in
// `queued` until LoadTrackerData moves them to `loaded`, and DestroyTracker empties both. The
// camera appends to the tracker's own list, so the order between camera and tracker calls shows.
// UpdateTrackingState leaves no entry; it assembles a state from the scripted fields.
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

ResultCode FakeTrackerCamera::Start() {
    calls_.push_back("Camera.Start");
    running = true;
    return ResultCode::Success;
}

ResultCode FakeTrackerCamera::Stop() {
    calls_.push_back("Camera.Stop");
    running = false;
    return ResultCode::Success;
}

void FakeTrackerCamera::SetZoom(float zoom) {
    // Streaming the float records 2.0f as "2", where std::to_string would give "2.000000".
    calls_.push_back("Camera.SetZoom " + Number(zoom));
    zooms.push_back(zoom);
}

Status FakeImageTracker::AddTrackerData(const std::string& path, bool androidAsset) {
    calls.push_back("AddTrackerData " + path + (androidAsset ? " true" : " false"));
    // The call is recorded before this check, so a failed add shows in `calls` but not in
    // `queued`.
    if (std::find(unusable.begin(), unusable.end(), path) != unusable.end())
        return Status::Error("no recognition data at '" + path + "'");
    queued.push_back(path);
    return Status::Ok();
}

Status FakeImageTracker::LoadTrackerData() {
    calls.push_back("LoadTrackerData");
    // Appends, so files from earlier loads stay.
    loaded.insert(loaded.end(), queued.begin(), queued.end());
    queued.clear();
    return Status::Ok();
}

Status FakeImageTracker::StartTracker(TrackerType type) {
    calls.push_back("StartTracker " + std::to_string(int(type)));
    running = true;
    return Status::Ok();
}

void FakeImageTracker::StopTracker() {
    calls.push_back("StopTracker");
    running = false;
}

// The scripted view and the tracking option survive, so a tracker started again reports the same
// items.
void FakeImageTracker::DestroyTracker() {
    calls.push_back("DestroyTracker");
    running = false;
    queued.clear();
    loaded.clear();
}

void FakeImageTracker::SetTrackingOption(TrackingOption o) {
    calls.push_back("SetTrackingOption " + std::to_string(int(o)));
    option = o;
}

std::optional<TrackingState> FakeImageTracker::UpdateTrackingState() {
    // Depends on the tracker's own flag, not the camera's.
    if (!running) return std::nullopt;
    TrackingState state;
    state.result.items = view_;
    state.cameraImage = cameraImage;
    state.intrinsics = intrinsics;
    state.pictureRotation = pictureRotation;
    state.pictureMirrored = pictureMirrored;
    state.hint = hint;
    return state;
}

std::vector<std::string> FakeImageTracker::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

// An empty id falls back to the name, so two items of one name need explicit ids to differ.
Trackable Seen(const std::string& name, Vec3 position, Quat rotation, const std::string& id) {
    return Trackable{id.empty() ? name : id, name, Mat4::TRS(position, rotation, {1, 1, 1})};
}

}  // namespace kivo::testing
