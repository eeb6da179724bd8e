// The browser's cameras: the rear camera behind the scan screens and the front camera of the photo and face
// screens, each a getUserMedia stream asked for by facing mode, read frame after frame as a camera source
// (frame_source.h): the trackers and the device cameras (desktop_device_cameras.h, stepped, with "web:front"
// as the front device) open them by name.
//
// Implements: the sources "web:rear" and "web:front", a camera that cannot be had (refused, none on the
// device) as an error that the screens show as their camera notice, and a clear message on the page for a
// refused permission, a device without a camera and a phone without a rear camera. Does not: zoom, pick
// among several cameras of one facing, or turn pictures (the browser hands frames over upright).
//
// The stream starts when the source opens and arrives later: until the browser has its first frame a Read
// succeeds with an empty picture, which the readers skip, so the face tracker's preview starts with the
// camera's first real frame as on the desktop. Everything runs on the page's main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/services/camera_feeds.h"
#include "platform/camera/frame_source.h"

namespace kivo::web {

inline constexpr std::string_view kRearCameraSource = "web:rear";
inline constexpr std::string_view kFrontCameraSource = "web:front";

// The role of a "web:rear" or "web:front" source name; none for any other name.
std::optional<CameraRole> WebCameraRole(std::string_view sourceName);

// Starts the browser camera of that facing, asking for about `requested` pixels (the browser picks its
// nearest size). The open itself never waits: a refusal or a missing camera shows in the first Reads after
// the browser answers, as an error naming the camera and the browser's reason.
std::unique_ptr<vision::FrameSource> OpenWebCamera(CameraRole role, cv::Size requested = {1280, 720});

// Adds "web:rear" and "web:front" to the camera source forms (vision::AddSourceForm), so that the trackers
// and the device cameras open them as they open any source; another "web:" name is an error naming it.
void AddWebCameraForms();

}  // namespace kivo::web
