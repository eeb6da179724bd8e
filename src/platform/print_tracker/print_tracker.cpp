// The image tracker: data loading, the worker, step mode, digital zoom and the published state.
#include "platform/print_tracker/print_tracker.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <opencv2/imgproc.hpp>

#include "host/services/debug_log.h"
#include "platform/print_tracker/demo_feed.h"
#include "platform/print_tracker/print_pose.h"

namespace kivo::vision {

namespace {

// One zoom unit is a tenth of a magnification; the crop may not go below 320 pixels wide or 4 times.
constexpr float kZoomUnitsPerMagnification = 10;
// The lower of the two limits wins: a frame 1280 pixels wide gives magnification 4 and so 30
// units, one 640 wide gives 2 and so 10 units. A frame narrower than 320 pixels would come out
// negative; the max turns that into 0, which keeps the clamp in Publish a valid range.
float MaxZoomFor(cv::Size size) {
    const float magnification = std::min(4.0f, float(size.width) / 320.0f);
    return std::max(0.0f, (magnification - 1) * kZoomUnitsPerMagnification);
}

std::shared_ptr<const Texture> PictureOf(const cv::Mat& bgr) {
    // Made from the converted pixels: a texture made at its size would first fill them one by one.
    Image image(bgr.cols, bgr.rows);
    // Wraps the image's own pixels instead of allocating. cvtColor writes into this buffer because
    // its size and type already match the result; with any other size or type it would allocate a
    // new one and leave the image unfilled.
    cv::Mat rgb(bgr.rows, bgr.cols, CV_8UC3, image.pixels.data());
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return std::make_shared<ImageTexture>(std::move(image));
}

}  // namespace

void LoadedPrints::Add(Print print) {
    std::lock_guard lock(mutex_);
    prints_.push_back(std::move(print));
}

void LoadedPrints::Clear() {
    std::lock_guard lock(mutex_);
    prints_.clear();
}

// Returns a copy so that callers can loop over it without holding the lock. The copied cv::Mat
// headers still share their pixels with the stored prints, so treat those as read-only.
std::vector<LoadedPrints::Print> LoadedPrints::Snapshot() const {
    std::lock_guard lock(mutex_);
    return prints_;
}

PrintTracker::PrintTracker(PrintTrackerOptions options, SourceOpener open)
    : options_(std::move(options)), open_(std::move(open)) {
    if (!open_) {
        // The opener holds the shared list itself, not this tracker. DestroyTracker therefore
        // empties that list and must not replace it, or the demo feed and the tracker would look
        // at different prints.
        open_ = [prints = prints_](const std::string& sourceName) -> Result<std::unique_ptr<FrameSource>> {
            if (!IsDemoSource(sourceName)) return OpenFrameSource(sourceName);
            Result<DemoFeedOptions> demo = ParseDemoSource(sourceName);
            if (!demo) return Result<std::unique_ptr<FrameSource>>::Error(demo.message());
            return std::unique_ptr<FrameSource>(std::make_unique<DemoFeed>(prints, std::move(*demo)));
        };
    }
}

// The worker uses the members, so it has to be joined before they go; destroying a std::thread
// that is still joinable would also end the program.
PrintTracker::~PrintTracker() {
    StopWorker();
}

Status PrintTracker::AddTrackerData(const std::string& path, bool androidAsset) {
    if (androidAsset)
        return Status::Error(path + ": Android package assets are not available on this platform");
    // With an error code the check answers false for an unreadable path instead of throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return Status::Error("recognition data '" + path + "': no such file");
    queued_.push_back(path);
    return Status::Ok();
}

Status PrintTracker::LoadTrackerData() {
    std::string problems;
    std::vector<std::string> queued;
    // Taking the whole queue means each path is tried once: a file that fails is reported now and
    // is not tried again unless it is added again.
    queued.swap(queued_);
    for (const std::string& path : queued) {
        Result<RecognitionData> data = ReadNamedRecognitionDataFile(path);
        if (!data) {
            problems += (problems.empty() ? "" : "; ") + data.message();
            continue;
        }
        bool duplicate = false;
        // The snapshot is taken anew for each file, so two files of the same name within one batch
        // are caught too.
        for (const LoadedPrints::Print& p : prints_->Snapshot()) duplicate |= p.name == data->name;
        if (duplicate) {
            problems += (problems.empty() ? "" : "; ") + path + ": '" + data->name + "' is loaded already";
            continue;
        }
        // For example, content/markers/lion.dat holding 'lion' leads to content/prints/lion.png.
        const std::filesystem::path colour =
            std::filesystem::path(path).parent_path().parent_path() / "prints" / (data->name + ".png");
        // Has to come before the move below, which empties the data. The print and the engine's
        // target then share one set of reference pixels.
        prints_->Add({data->name, data->reference, data->widthMetres, colour.string()});
        // Only the state lock is taken, so loading never waits for a frame being tracked; the next
        // Step with a source moves the data into the engine.
        std::lock_guard lock(stateMutex_);
        pending_.push_back(std::move(*data));
    }
    return problems.empty() ? Status::Ok() : Status::Error(problems);
}

Status PrintTracker::StartTracker(TrackerType type) {
    if (type != TrackerType::Image) return Status::Error("only image targets can be tracked");
    trackerRunning_ = true;
    StartWorkerIfReady();
    return Status::Ok();
}

// The camera stays open and the prints stay loaded, so StartTracker can resume with both.
void PrintTracker::StopTracker() {
    StopWorker();
    trackerRunning_ = false;
}

void PrintTracker::DestroyTracker() {
    StopWorker();
    trackerRunning_ = false;
    queued_.clear();
    prints_->Clear();
    // Where both locks are held, workMutex_ is taken first, as in Step, Stop and loadedCount. The
    // opposite order could deadlock with the worker.
    std::lock_guard work(workMutex_);
    engine_.Clear();
    std::lock_guard state(stateMutex_);
    pending_.clear();
    latest_.reset();
}

void PrintTracker::SetTrackingOption(TrackingOption option) {
    option_ = int(option);
}

// Step moves data from pending to engine under workMutex_, so holding it here means no target is
// missed or counted twice on the way. The price is that the call can wait for a whole step.
int PrintTracker::loadedCount() const {
    std::lock_guard work(workMutex_);
    std::lock_guard state(stateMutex_);
    return int(engine_.targets().size() + pending_.size());
}

std::size_t PrintTracker::memoryBytes() const {
    std::lock_guard work(workMutex_);
    return engine_.memoryBytes();
}

ResultCode PrintTracker::Start() {
    if (cameraRunning_) return ResultCode::Success;
    Result<std::unique_ptr<FrameSource>> source = open_(options_.cameraSource);
    if (!source) {
        Debug::LogError("tracker camera: " + source.message());
        cameraUnavailable_ = true;
        return ResultCode::Fail;
    }
    cameraUnavailable_ = false;
    {
        std::lock_guard lock(workMutex_);
        source_ = std::move(*source);
        maxZoom_ = MaxZoomFor(source_->frameSize());
        engine_.Reset();
        trackingFailed_ = false;
    }
    cameraRunning_ = true;
    StartWorkerIfReady();
    return ResultCode::Success;
}

// The worker is joined before the source goes. Clearing the latest state keeps the closed camera's
// last picture from being returned after a restart.
ResultCode PrintTracker::Stop() {
    if (!cameraRunning_) return ResultCode::Success;
    StopWorker();
    cameraRunning_ = false;
    std::lock_guard lock(workMutex_);
    source_.reset();
    engine_.Reset();
    std::lock_guard state(stateMutex_);
    latest_.reset();
    return ResultCode::Success;
}

float PrintTracker::GetMaxZoomValue() const {
    std::lock_guard lock(workMutex_);
    return maxZoom_;
}

// Stored as given; Publish clamps it for each frame, since the limit depends on the source that is
// open.
void PrintTracker::SetZoom(float zoom) {
    zoom_ = zoom;
}

// Called by both StartTracker and Start, which may come in either order; the second one starts the
// thread. The joinable test matters because assigning to a running std::thread ends the program.
void PrintTracker::StartWorkerIfReady() {
    if ((options_.stepMode && !options_.stepOnWorker) || !trackerRunning_ || !cameraRunning_ ||
        worker_.joinable())
        return;
    stopWorker_ = false;
    worker_ = std::thread([this] {
        if (options_.stepMode)
            steps_.Serve([this](double dtSeconds) { Step(dtSeconds); });
        else
            WorkerLoop();
    });
}

// Callers must not hold workMutex_ here: the worker may need it to finish its step, and the join
// would then never return. Both stop signals are given, since either loop may be the one running.
void PrintTracker::StopWorker() {
    if (!worker_.joinable()) return;
    stopWorker_ = true;
    steps_.Stop();
    worker_.join();
    steps_.Reset();
    unsteppedSeconds_ = 0;
}

void PrintTracker::WaitForStep() {
    const auto start = std::chrono::steady_clock::now();
    steps_.Wait();
    times_.waitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Call this from the frame loop's thread, because WaitForStep changes waitSeconds without this
// lock.
PrintTrackerTimes PrintTracker::times() const {
    std::lock_guard work(workMutex_);
    return times_;
}

void PrintTracker::WorkerLoop() {
    using Clock = std::chrono::steady_clock;
    // Generated and file sources deliver at once; the worker paces them to the camera rate it reports.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30));
    auto last = Clock::now();
    while (!stopWorker_) {
        // Time is measured from start to start, so it includes the sleep. A step of 20 ms is
        // followed by about 13 ms of sleep; one of 50 ms by none, and the lost time is not caught
        // up, because the next deadline counts from the new start.
        const auto now = Clock::now();
        Step(std::chrono::duration<double>(now - last).count());
        last = now;
        std::this_thread::sleep_until(now + period);
    }
}

void PrintTracker::Step(double dtSeconds) {
    std::lock_guard work(workMutex_);
    // Without a source nothing is taken from pending_, so data loaded before the camera starts
    // waits there.
    if (!source_) return;
    {
        std::vector<RecognitionData> arrived;
        {
            std::lock_guard state(stateMutex_);
            // Swapped out under the short lock so that adding targets to the engine does not hold
            // up the frame loop.
            arrived.swap(pending_);
        }
        for (RecognitionData& d : arrived) engine_.AddTarget(std::move(d));
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    CameraFrame frame;
    const Status read = ReadFrame(*source_, frame, dtSeconds);
    const auto readAt = Clock::now();
    ++times_.frames;
    times_.feedSeconds += std::chrono::duration<double>(readAt - start).count();
    if (!read) {
        DropCamera(read.message());
        return;
    }
    // A frame without a usable picture is skipped, and the state published before it stays the
    // latest.
    if (frame.bgr.empty() || frame.bgr.type() != CV_8UC3) return;
    // The camera boundary: whatever the tracking throws ends the tracking, not the program, and the screen
    // goes on with the camera's picture; anything else thrown here ends the camera.
    try {
        Publish(frame);
    } catch (const std::exception& e) {
        // The message is built before the call, while source_ still exists; DropCamera releases
        // it.
        DropCamera(source_->describe() + ": " + OneLine(e));
    }
    times_.trackingSeconds += std::chrono::duration<double>(Clock::now() - readAt).count();
}

// Needs workMutex_ held. cameraRunning_ stays set, so a new source is opened only after Stop and
// then Start.
void PrintTracker::DropCamera(const std::string& why) {
    Debug::LogError("tracker camera: " + why + "; the scan screen goes on without its camera");
    cameraUnavailable_ = true;
    source_.reset();
}

void PrintTracker::Publish(const CameraFrame& frame) {
    CameraIntrinsics camera =
        DefaultIntrinsics(frame.bgr.cols, frame.bgr.rows, options_.horizontalFieldOfView);
    const float zoom = std::clamp(float(zoom_), 0.0f, maxZoom_);
    // Without zoom the frame itself; with it, a buffer of its own (scaled into the frame it is read from, the
    // rows already written would be read again as the source of the rows below).
    cv::Mat picture = frame.bgr;
    if (zoom > 0) {
        // Digital zoom: the centre crop scaled back to the full size, which lengthens the focal length.
        const double magnification = 1 + zoom / kZoomUnitsPerMagnification;
        // With zoom 10 the magnification is 2: a 1280 by 720 frame is cropped to 640 by 360 at
        // (320, 180).
        const cv::Size crop(int(frame.bgr.cols / magnification), int(frame.bgr.rows / magnification));
        const cv::Rect centre((frame.bgr.cols - crop.width) / 2, (frame.bgr.rows - crop.height) / 2,
                              crop.width, crop.height);
        picture = cv::Mat(frame.bgr.size(), frame.bgr.type());
        cv::resize(frame.bgr(centre), picture, frame.bgr.size(), 0, 0, cv::INTER_LINEAR);
        // The engine has to see the focal length that fits the enlarged picture. At magnification
        // 2 a print covers twice the pixels, and with the old focal length it would seem to be at
        // half its distance.
        camera.fx *= float(magnification);
        camera.fy *= float(magnification);
    }

    // Stays at its defaults when tracking has failed, so the state below still goes out with the
    // picture.
    EngineFrame tracked;
    if (!trackingFailed_) {
        try {
            engine_.SetOption(TrackingOption(int(option_)));
            tracked = engine_.Process(picture, frame.seconds, camera);
        } catch (const std::exception& e) {
            trackingFailed_ = true;
            Debug::LogError("tracker: tracking " + source_->describe() + " failed: " + OneLine(e) +
                            "; the scan screen goes on without tracking");
        }
    }

    auto state = std::make_shared<TrackingState>();
    state->frameSequence = frame.sequence;
    state->intrinsics = camera;
    state->hint = tracked.reason;
    state->cameraImage = PictureOf(picture);
    for (const EngineItem& item : tracked.items)
        state->result.items.push_back(Trackable{item.id, item.name, item.pose, item.status});
    std::lock_guard lock(stateMutex_);
    // The state is complete before the lock is taken and is not changed afterwards, so readers
    // need the lock only to reach the pointer.
    latest_ = std::move(state);
}

// Returns nothing only while the tracker is stopped; when no frame has been finished yet the
// result is a default state.
std::optional<TrackingState> PrintTracker::UpdateTrackingState() {
    if (!trackerRunning_) return std::nullopt;
    const bool onWorker = options_.stepMode && cameraRunning_ && worker_.joinable();
    bool askNext = onWorker;
    if (onWorker && options_.waitForStep)
        WaitForStep();
    else if (onWorker)
        askNext = steps_.Finished();
    else if (options_.stepMode && cameraRunning_)
        Step(options_.stepSeconds);
    TrackingState state;
    {
        std::lock_guard lock(stateMutex_);
        if (latest_) state = *latest_;
    }
    // Asked for once the finished state is taken, so the next step cannot overwrite it first.
    if (onWorker) {
        // If the worker is still busy during two calls of 1/30 s, the third asks for 3/30 s at
        // once, so the source does not fall behind the program. When each call waits, the sum is
        // just one stepSeconds.
        unsteppedSeconds_ += options_.stepSeconds;
        if (askNext) {
            steps_.Ask(unsteppedSeconds_);
            unsteppedSeconds_ = 0;
        }
    }
    return state;
}

}  // namespace kivo::vision
