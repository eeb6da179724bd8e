// The browser's cameras: the rear camera behind the scan screens and the front camera of the photo and face
// screens, each a getUserMedia stream asked for by facing mode, read frame after frame as camera sources
// (frame_source.h) for the trackers and as live pictures for the device camera list.
//
// Implements: the sources "web:rear" and "web:front", the device list (the front camera first, front-facing,
// then the rear one), live pictures stepped by the frame loop, a camera that cannot be had (refused, none on
// the device) as an error that the screens show as their camera notice, and a clear message on the page for
// a refused permission, a device without a camera and a phone without a rear camera. Does not: zoom, pick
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
#include <vector>

#include "host/services/camera_feeds.h"
#include "host/services/device_cameras.h"
#include "platform/camera/desktop_camera_picture.h"
#include "platform/camera/frame_source.h"

namespace kivo::web {

inline constexpr std::string_view kRearCameraSource = "web:rear";
inline constexpr std::string_view kFrontCameraSource = "web:front";

// The role of a "web:rear" or "web:front" source name; none for any other name.
std::optional<CameraRole> WebCameraRole(std::string_view sourceName);

// Starts the browser camera of that facing, asking for about `requested` pixels (the browser picks its
// nearest size). The open itself never waits: a refusal or a missing camera shows in the first Reads after
// the browser answers, as an error naming the camera and the browser's reason.
std::unique_ptr<vision::FrameSource> OpenWebCamera(CameraRole role, cv::Size requested);

// The trackers' opener: the web sources as above, every other form (a still picture packed into the page,
// say) through OpenFrameSource.
Result<std::unique_ptr<vision::FrameSource>> OpenCameraSource(const std::string& sourceName,
                                                              cv::Size requested);

class WebDeviceCameras : public DeviceCameras {
  public:
    std::vector<CameraDevice> devices() const override;
    Result<std::shared_ptr<CameraPicture>> Open(const std::string& deviceName, int requestedWidth,
                                                int requestedHeight) override;

    // The frame loop's step: every picture still held shows the browser's newest frame.
    void Poll();
    // The front camera as last opened has failed (refused, missing, ended).
    bool frontUnavailable() const;

  private:
    std::weak_ptr<vision::DesktopCameraPicture> front_;
    std::vector<std::weak_ptr<vision::DesktopCameraPicture>> pictures_;
};

}  // namespace kivo::web
