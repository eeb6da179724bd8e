// The real image tracker behind the host's ImageTracker and TrackerCamera: recognition-data files loaded one
// by one, a camera source read by a worker thread that runs the tracking engine on each frame, and the
// newest finished state handed to the frame loop without waiting. In step mode (tests, scripts) the frame is
// read and tracked inside UpdateTrackingState, so runs are deterministic; stepped on the worker (the
// headless program) each call hands the next frame to the worker and returns the one the worker finished
// since the call before, so the tracking runs beside the drawing and runs stay deterministic, a frame late.
//
// Implements: data files (add, load), start/stop/destroy, the three options, per-frame state with poses,
// picture, intrinsics and a not-found hint, the camera with a digital zoom. Does not: Android assets (an
// asset path is refused), camera calibration (intrinsics assume a 60-degree horizontal field of view
// unless the source knows better).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/services/image_tracker.h"
#include "platform/camera/frame_source.h"
#include "platform/camera/step_hand_over.h"
#include "platform/print_tracker/recognition_data.h"
#include "platform/print_tracker/tracking_engine.h"

namespace kivo::vision {

// The prints the tracker has loaded, for a generated feed that shows them (shared with the demo feed).
class LoadedPrints {
  public:
    struct Print {
        std::string name;
        cv::Mat reference;
        float widthMetres = 0;
        // The printed picture in colour, for the demo feed to show (the generated content keeps it in
        // prints/NAME.png beside the markers/ folder of the recognition data); empty when there is none.
        std::string colourPicture;
    };
    void Add(Print print);
    void Clear();
    std::vector<Print> Snapshot() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Print> prints_;
};

struct PrintTrackerOptions {
    // The camera source (`--camera`): "demo" or any form OpenFrameSource takes.
    std::string cameraSource = "demo";
    // Track inside UpdateTrackingState, one camera frame per call, `stepSeconds` apart on the source's clock.
    bool stepMode = false;
    double stepSeconds = 1.0 / 30;
    // With stepMode: each step runs on the worker while the frame loop goes on.
    bool stepOnWorker = false;
    // With stepOnWorker: each call waits for the step the call before asked for, a frame late and the same
    // on every run. Without it the frame loop never waits: it takes the newest finished step and, when the
    // worker is free, asks for the next, which advances the source by the program time since the step
    // before, so the tracking keeps its own rate and the feed keeps the program's time.
    bool waitForStep = true;
    float horizontalFieldOfView = 60;
};

// Where the tracker's time went, summed over its frames.
struct PrintTrackerTimes {
    long frames = 0;
    double feedSeconds = 0;      // reading (or generating) camera frames
    double trackingSeconds = 0;  // detecting and following prints
    double waitSeconds = 0;      // the frame loop waiting for a step on the worker
};

class PrintTracker : public ImageTracker, private TrackerCamera {
  public:
    using SourceOpener = std::function<Result<std::unique_ptr<FrameSource>>(const std::string& sourceName)>;

    // `open` makes the camera source from the source name; the default opens "demo" as the demo feed of the
    // loaded prints and everything else with OpenFrameSource.
    explicit PrintTracker(PrintTrackerOptions options, SourceOpener open = {});
    ~PrintTracker() override;

    Status AddTrackerData(const std::string& path, bool androidAsset) override;
    Status LoadTrackerData() override;
    Status StartTracker(TrackerType type) override;
    void StopTracker() override;
    void DestroyTracker() override;
    void SetTrackingOption(TrackingOption option) override;
    std::optional<TrackingState> UpdateTrackingState() override;
    TrackerCamera& camera() override { return *this; }

    // The camera could not be opened at its last start, or failed for good since; any thread.
    bool cameraUnavailable() const { return cameraUnavailable_; }
    int loadedCount() const;
    std::size_t memoryBytes() const;
    const LoadedPrints& loadedPrints() const { return *prints_; }
    PrintTrackerTimes times() const;
    // Tracks on its worker, beside the frame loop (not stepped in the caller).
    bool tracksOnWorker() const { return !options_.stepMode || options_.stepOnWorker; }

  private:
    ResultCode Start() override;
    ResultCode Stop() override;
    float GetMaxZoomValue() const override;
    void SetZoom(float zoom) override;

    // Reads and tracks one frame; publishes the state. Runs on the worker, or in the caller in step mode.
    void Step(double dtSeconds);
    // Tracks one frame read (unless the tracking failed before) and publishes its state.
    void Publish(const CameraFrame& frame);
    // The camera failed for good: one error line, and no more frames until the next start.
    void DropCamera(const std::string& why);
    void WorkerLoop();
    // stepOnWorker: waits for the step asked for before to finish, counting the wait.
    void WaitForStep();
    void StopWorker();
    void StartWorkerIfReady();

    PrintTrackerOptions options_;
    SourceOpener open_;
    std::shared_ptr<LoadedPrints> prints_ = std::make_shared<LoadedPrints>();
    std::vector<std::string> queued_;

    // Guards the engine, the source and the pending data between the worker and the calls.
    mutable std::mutex workMutex_;
    TrackingEngine engine_;
    std::unique_ptr<FrameSource> source_;
    std::vector<RecognitionData> pending_;
    bool trackingFailed_ = false;  // the engine threw on this camera's frames: no tracking until a new start
    std::atomic<bool> cameraUnavailable_{false};
    std::atomic<int> option_{int(TrackingOption::Normal)};
    std::atomic<float> zoom_{0};
    float maxZoom_ = 0;

    // The newest finished state; the frame loop only swaps a pointer under this lock.
    mutable std::mutex stateMutex_;
    std::shared_ptr<const TrackingState> latest_;

    bool trackerRunning_ = false;
    bool cameraRunning_ = false;
    std::thread worker_;
    std::atomic<bool> stopWorker_{false};
    // stepOnWorker's hand-over of steps to the worker.
    StepHandOver steps_;
    double unsteppedSeconds_ = 0;  // the frame loop's own: program time no step has advanced the source by
    PrintTrackerTimes times_;      // under workMutex_, but for waitSeconds (the frame loop's own)
};

}  // namespace kivo::vision
