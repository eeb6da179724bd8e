// The device cameras of the desktop: the camera the program is given for the user's face (`--face-camera`),
// listed as the front-facing device, and every other webcam of the machine (/dev/video*) after it.
//
// The front device is named after its source as the program resolved it ("v4l2:/dev/video0", "demo",
// "still:PATH", ...); "demo" is the face demo feed, whose frames take the requested picture's shape. The
// other webcams are named "v4l2:/dev/videoN". A webcam streams to one reader, so a device the face tracker
// (or the image tracker) holds at that moment cannot be opened: the open is an error naming the device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/services/device_cameras.h"
#include "platform/camera/desktop_camera_picture.h"

namespace kivo::vision {

struct DeviceCamerasSettings {
    // The front camera's source (frame_source.h), "demo" or "auto" (the first webcam when there is one,
    // else the face demo feed; a webcam that will not open gives way to the demo feed, as in face mode).
    std::string frontCamera = "auto";
    std::string demoPortrait;           // the face demo feed's portrait (content/faces/astronaut.png)
    std::string deviceFolder = "/dev";  // where the webcams are looked for, as video0, video1, ...
    bool stepMode = false;              // see CameraPictureSettings
    double stepSeconds = 1.0 / 30;
};

class DesktopDeviceCameras : public DeviceCameras {
  public:
    explicit DesktopDeviceCameras(DeviceCamerasSettings settings);

    std::vector<CameraDevice> devices() const override;
    Result<std::shared_ptr<CameraPicture>> Open(const std::string& deviceName, int requestedWidth,
                                                int requestedHeight) override;

    // The frame loop's step: every picture still held shows its newest frame.
    void Poll();

    // The front device as last opened: it could not be opened, or its picture has failed for good.
    bool frontUnavailable() const;
    // The front device's last open gave the face demo feed (asked for, or standing in under "auto").
    bool frontShowsDemo() const;

  private:
    std::string FrontName() const;

    DeviceCamerasSettings settings_;
    struct FrontOpen {
        std::weak_ptr<DesktopCameraPicture> picture;
        bool openFailed = false;
        bool demo = false;
    } front_;
    std::vector<std::weak_ptr<DesktopCameraPicture>> pictures_;
};

// The frame size the face demo feed gives for a requested picture size: the same shape, at most 960
// pixels on its longer side (a camera's nearest size, and cheap enough to make every frame).
cv::Size DemoPictureSize(int requestedWidth, int requestedHeight);

}  // namespace kivo::vision
