// Device cameras for tests: a list the test fills, and pictures whose size, mirroring and rotation the
// test changes while they play.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/services/device_cameras.h"

namespace kivo::testing {

class FakeCameraPicture : public CameraPicture {
  public:
    FakeCameraPicture(std::string device, int w, int h) : device(std::move(device)), w(w), h(h) {}
    int width() const override { return w; }
    int height() const override { return h; }
    // The fake has no pixels, so nothing rewrites them.
    std::uint64_t revision() const override { return rev; }
    void Play() override { playing = true; }
    void Stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    bool videoVerticallyMirrored() const override { return mirrored; }
    int videoRotationAngle() const override { return angle; }

    std::string device;
    int w, h;
    bool playing = false;
    bool mirrored = false;
    int angle = 0;
    std::uint64_t rev = NextRevision();
};

class FakeDeviceCameras : public DeviceCameras {
  public:
    struct Opened {
        std::string device;
        int requestedWidth, requestedHeight;
        std::shared_ptr<FakeCameraPicture> picture;
    };

    std::vector<CameraDevice> devices() const override { return list; }
    // Opens a picture of the requested size; a name that is not in the list fails.
    Result<std::shared_ptr<CameraPicture>> Open(const std::string& name, int width, int height) override {
        bool known = false;
        for (auto& d : list) known = known || d.name == name;
        if (!known) return Result<std::shared_ptr<CameraPicture>>::Error("no camera named '" + name + "'");
        auto picture = std::make_shared<FakeCameraPicture>(name, width, height);
        opened.push_back({name, width, height, picture});
        return std::shared_ptr<CameraPicture>(picture);
    }

    std::vector<CameraDevice> list;
    std::vector<Opened> opened;
};

}  // namespace kivo::testing
