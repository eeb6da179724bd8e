// A device camera's live picture on the desktop: one camera source read frame after frame, on a worker
// thread or stepped by the frame loop, and shown as an RGB picture whose revision moves with every frame.
//
// The frame loop calls Poll once a frame: it swaps in the newest frame the worker finished (never waiting
// for it), or in step mode reads and converts one frame itself, so a headless run sees the same pictures
// every time. Desktop frames arrive upright, so the picture is never flipped vertically nor turned; a
// front-facing camera's picture is mirrored left to right, like a looking-glass, as a user taking a picture
// of themselves expects (face mode shows its front camera the same way).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/image.h"
#include "host/result.h"
#include "host/services/device_cameras.h"
#include "platform/camera/frame_source.h"

namespace kivo::vision {

// Opens the picture's source; called at the open and again by each Play after a Stop.
using SourceOpener = std::function<Result<std::unique_ptr<FrameSource>>()>;

struct CameraPictureSettings {
    std::string deviceName;
    bool mirror = false;  // left to right, for a front-facing camera
    // Step mode: no worker thread; each Poll reads one frame, advancing file and generated sources by
    // stepSeconds. Otherwise a worker reads framesPerSecond frames a second.
    bool stepMode = false;
    double stepSeconds = 1.0 / 30;
    int framesPerSecond = 30;
};

class DesktopCameraPicture : public CameraPicture {
  public:
    // `source` is already open (the open checked that the device works); `reopen` opens it again later.
    DesktopCameraPicture(CameraPictureSettings settings, std::unique_ptr<FrameSource> source,
                         SourceOpener reopen);
    // Stops the camera and releases the device.
    ~DesktopCameraPicture() override;

    int width() const override { return shown_.width; }
    int height() const override { return shown_.height; }
    PixelView pixels() const override;
    std::uint64_t revision() const override { return revision_; }

    // Starts reading frames; after a Stop the device is opened again (a failure is an error line and the
    // picture stays stopped).
    void Play() override;
    // Stops reading and releases the device; the last frame stays shown.
    void Stop() override;
    bool isPlaying() const override { return playing_; }
    bool videoVerticallyMirrored() const override { return false; }
    int videoRotationAngle() const override { return 0; }

    // The frame loop's step: shows the newest frame. A source that failed for good is reported once, as an
    // error line naming the device, and the picture stops.
    void Poll();
    // The source failed for good (the picture stopped); cleared by the next Play that opens it.
    bool failed() const { return failed_; }
    // Camera frames shown so far (the source's sequence number of the frame shown; 0 before the first).
    std::uint64_t frameSequence() const { return shownSequence_; }

  private:
    struct Converted {
        Image image;
        std::uint64_t sequence = 0;
    };
    // Reads one frame and converts it into `into`; false when the source failed (the failure kept) or had
    // no picture yet.
    bool ReadInto(Converted& into, double dtSeconds);
    void Work();
    void Show(Converted& frame);
    void StopWorker();

    CameraPictureSettings settings_;
    SourceOpener reopen_;
    std::unique_ptr<FrameSource> source_;  // none while stopped
    bool playing_ = false;

    Image shown_;
    std::uint64_t shownSequence_ = 0;
    std::uint64_t revision_ = NextRevision();

    // Used by whoever reads the source: the worker, or Poll in step mode.
    CameraFrame frame_;
    Converted back_;

    // Hand-over from the worker to the frame loop.
    std::mutex handOver_;
    Converted ready_;
    bool hasReady_ = false;
    std::string failure_;
    std::atomic<bool> failed_ = false;
    std::atomic<bool> stop_ = false;
    std::thread worker_;
};

}  // namespace kivo::vision
