// The device's cameras: the list with names and facing, and live pictures opened by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/result.h"
#include "host/texture.h"

namespace kivo {

struct CameraDevice {
    std::string name;
    bool isFrontFacing = false;
};

// A camera's live picture. Its size, mirroring and rotation may change while it plays, so readers ask
// every frame. Dropping the last holder stops the camera and releases it.
class CameraPicture : public Texture {
  public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    // True when the picture arrives upside down and must be flipped vertically.
    virtual bool videoVerticallyMirrored() const = 0;
    // Clockwise turn of the picture in whole degrees (0, 90, 180 or 270).
    virtual int videoRotationAngle() const = 0;
};

class DeviceCameras {
  public:
    virtual ~DeviceCameras() = default;
    virtual std::vector<CameraDevice> devices() const = 0;
    // Opens the named device asking for a picture size; the device picks its nearest size. The picture does
    // not run until played. An unknown or unusable device is an error naming it.
    virtual Result<std::shared_ptr<CameraPicture>> Open(const std::string& deviceName, int requestedWidth,
                                                        int requestedHeight) = 0;
};

}  // namespace kivo
