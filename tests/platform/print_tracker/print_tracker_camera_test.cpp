// The card and tattoo tracker at its camera: a picture out of the size range is refused at the camera's
// start with its size, whatever the tracking throws on a frame stays there, said once, and the zoomed
// picture is the middle of the camera's picture made larger.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "host/services/debug_log.h"
#include "platform/print_tracker/print_tracker.h"
#include "support/fixed_frame_source.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

// One shipped print's recognition data, so the tracking has a target to look for.
std::string AnyMarker() {
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers"))
        if (e.path().extension() == ".kvrd") return e.path().string();
    return {};
}

void LoadAMarker(PrintTracker& tracker) {
    ASSERT_TRUE(tracker.AddTrackerData(AnyMarker(), false));
    ASSERT_TRUE(tracker.LoadTrackerData());
    ASSERT_TRUE(tracker.StartTracker(TrackerType::Image));
}

TEST(PrintTrackerCamera, APictureOutOfTheSizeRangeIsOneErrorLineNamingItsSize) {
    TempFolder dir;
    for (const auto& c : kivo::testing::kPictureSizeCases) {
        const std::string path = kivo::testing::WriteCasePicture(dir.path(), c);
        RecordingLog log;
        DebugLog* previous = Debug::Sink();
        Debug::SetSink(&log);
        PrintTracker tracker({.cameraSource = "still:" + path, .stepMode = true});
        LoadAMarker(tracker);
        const ResultCode started = tracker.camera().Start();
        std::optional<TrackingState> state;
        for (int f = 0; f < 3; ++f) state = tracker.UpdateTrackingState();
        Debug::SetSink(previous);
        ASSERT_TRUE(state) << c.name;
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        if (c.opens) {
            EXPECT_EQ(started, ResultCode::Success) << c.name;
            EXPECT_TRUE(errors.empty()) << c.name << ": " << errors.front();
            EXPECT_EQ(state->frameSequence, 3u) << c.name;
            ASSERT_TRUE(state->cameraImage) << c.name;
            EXPECT_EQ(state->cameraImage->width(), c.size.width) << c.name;
            continue;
        }
        EXPECT_EQ(started, ResultCode::Fail) << c.name;
        EXPECT_EQ(errors, std::vector<std::string>{
                              "tracker camera: camera source 'still:" + path + "': " + path + ": " +
                              std::to_string(c.size.width) + "x" + std::to_string(c.size.height) +
                              " pixels; a camera picture is 16 to 8192 pixels on a side"});
        EXPECT_FALSE(state->cameraImage) << c.name;
    }
}

// A frame 1 pixel wide, which no checked source delivers, makes the tracking's quarter-size light check
// throw: one error line, then the camera's pictures go on without tracking, on the worker as in step mode.
TEST(PrintTrackerCamera, WhatTheTrackingThrowsIsOneErrorLineAndThePicturesGoOn) {
    for (bool stepMode : {true, false}) {
        RecordingLog log;
        DebugLog* previous = Debug::Sink();
        Debug::SetSink(&log);
        PrintTracker tracker({.cameraSource = "thin", .stepMode = stepMode}, [](const std::string&) {
            return kivo::testing::FixedFrameSource::Open(kivo::testing::NoisePicture({1, 480}));
        });
        LoadAMarker(tracker);
        ASSERT_EQ(tracker.camera().Start(), ResultCode::Success);
        std::optional<TrackingState> state;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((!state || state->frameSequence < 3) && std::chrono::steady_clock::now() < giveUp) {
            state = tracker.UpdateTrackingState();
            if (!stepMode) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Stopping joins the worker, so the log is read after its last line.
        tracker.camera().Stop();
        tracker.StopTracker();
        Debug::SetSink(previous);
        ASSERT_TRUE(state && state->frameSequence >= 3) << "step mode " << stepMode << ": no third frame";
        ASSERT_TRUE(state->cameraImage);
        EXPECT_EQ(state->cameraImage->width(), 1);
        EXPECT_EQ(state->result.count(), 0);
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "step mode " << stepMode;
        EXPECT_TRUE(errors[0].starts_with("tracker: tracking fixed picture 1x480 failed: OpenCV"))
            << errors[0];
        EXPECT_TRUE(errors[0].ends_with("; the scan screen goes on without tracking")) << errors[0];
    }
}

// The state's camera picture as a BGR matrix, to set beside the source's own.
cv::Mat PictureOf(const TrackingState& state) {
    const PixelView view = state.cameraImage->pixels();
    cv::Mat rgb(view.height, view.width, CV_8UC3, const_cast<std::uint8_t*>(view.data), view.rowBytes);
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

// The zoom once scaled the middle of the frame into the frame it was reading, so the rows it had written
// came back as the source of the rows below: bands and a smeared lower half, tracked as they were.
TEST(PrintTrackerCamera, TheZoomedPictureIsTheMiddleOfTheCameraPictureMadeLarger) {
    // Smooth across (red by column, green by row) with sharp-edged discs off the middle, so both a shifted
    // and a smeared picture show.
    cv::Mat picture(480, 640, CV_8UC3);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x)
            picture.at<cv::Vec3b>(y, x) = {40, std::uint8_t(y * 255 / 479), std::uint8_t(x * 255 / 639)};
    cv::circle(picture, {250, 170}, 30, {255, 255, 255}, cv::FILLED);
    cv::circle(picture, {400, 330}, 40, {255, 0, 255}, cv::FILLED);
    PrintTracker tracker({.cameraSource = "fixed", .stepMode = true}, [picture](const std::string&) {
        return kivo::testing::FixedFrameSource::Open(picture);
    });
    LoadAMarker(tracker);
    ASSERT_EQ(tracker.camera().Start(), ResultCode::Success);
    const std::optional<TrackingState> unzoomed = tracker.UpdateTrackingState();
    ASSERT_TRUE(unzoomed && unzoomed->cameraImage);
    EXPECT_EQ(cv::norm(PictureOf(*unzoomed), picture, cv::NORM_INF), 0)
        << "without zoom, the camera's picture";

    struct Case {
        float zoom;
        double magnification;
    };
    // A 640-pixel picture zooms to 2 times at most (10 units); more is held there.
    for (const Case c : {Case{10, 2}, Case{5, 1.5}, Case{30, 2}}) {
        tracker.camera().SetZoom(c.zoom);
        const std::optional<TrackingState> zoomed = tracker.UpdateTrackingState();
        ASSERT_TRUE(zoomed && zoomed->cameraImage) << "zoom " << c.zoom;
        const cv::Mat shown = PictureOf(*zoomed);
        ASSERT_EQ(shown.size(), picture.size()) << "zoom " << c.zoom;
        const cv::Size crop(int(640 / c.magnification), int(480 / c.magnification));
        cv::Mat expected;
        cv::resize(
            picture(cv::Rect((640 - crop.width) / 2, (480 - crop.height) / 2, crop.width, crop.height)),
            expected, picture.size(), 0, 0, cv::INTER_LINEAR);
        EXPECT_LE(cv::norm(shown, expected, cv::NORM_INF), 1)
            << "zoom " << c.zoom << ": the middle " << crop.width << "x" << crop.height << ", made larger";
        // The middle stays in the middle and the top-left corner shows where the crop began.
        const cv::Vec3b middle = shown.at<cv::Vec3b>(240, 320), corner = shown.at<cv::Vec3b>(0, 0);
        EXPECT_NEAR(middle[2], 320 * 255 / 639, 2) << "zoom " << c.zoom;
        EXPECT_NEAR(corner[2], (640 - crop.width) / 2 * 255 / 639, 2) << "zoom " << c.zoom;
        EXPECT_NEAR(corner[1], (480 - crop.height) / 2 * 255 / 479, 2) << "zoom " << c.zoom;
    }
}

// A source whose first read waits until the test lets it go, and which keeps the times it was read after.
class HeldSource : public FrameSource {
  public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        std::vector<double> readAfter;
    };
    explicit HeldSource(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    Status Read(CameraFrame& frame, double dtSeconds) override {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return shared_->released; });
        shared_->readAfter.push_back(dtSeconds);
        shared_->changed.notify_all();
        lock.unlock();
        return picture_.Read(frame, dtSeconds);
    }
    cv::Size frameSize() const override { return picture_.frameSize(); }
    std::string describe() const override { return "held source"; }

  private:
    std::shared_ptr<Shared> shared_;
    kivo::testing::FixedFrameSource picture_{kivo::testing::NoisePicture({320, 240})};
};

// Without waiting for its steps, the frame loop goes on while a step is slow, and the next step advances the
// source by all the program time the calls covered meanwhile.
TEST(PrintTrackerCamera, WithoutWaitingTheFrameLoopGoesOnAndTheNextStepCoversTheTimeMissed) {
    auto held = std::make_shared<HeldSource::Shared>();
    PrintTracker tracker({.cameraSource = "held",
                          .stepMode = true,
                          .stepSeconds = 0.25,
                          .stepOnWorker = true,
                          .waitForStep = false},
                         [held](const std::string&) -> Result<std::unique_ptr<FrameSource>> {
                             return std::unique_ptr<FrameSource>(std::make_unique<HeldSource>(held));
                         });
    LoadAMarker(tracker);
    ASSERT_EQ(tracker.camera().Start(), ResultCode::Success);
    // The first call asks for a step, held in its read; the three after it return at once without a frame.
    auto firstCalls = std::async(std::launch::async, [&] {
        int withoutPicture = 0;
        for (int call = 0; call < 4; ++call) withoutPicture += !tracker.UpdateTrackingState()->cameraImage;
        return withoutPicture;
    });
    const bool returned = firstCalls.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    {
        // Let go of the read either way, so that a frame loop that waited for it ends.
        std::unique_lock lock(held->mutex);
        held->released = true;
        held->changed.notify_all();
        held->changed.wait(lock, [&] { return !held->readAfter.empty(); });
    }
    ASSERT_TRUE(returned) << "the frame loop waited for the held step";
    EXPECT_EQ(firstCalls.get(), 4);
    // Calls until the worker, free again, is asked for the next step: its read covers the calls since the
    // first was asked for, at least the four above.
    int calls = 4;
    bool pictureSeen = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        pictureSeen |= bool(tracker.UpdateTrackingState()->cameraImage);
        ++calls;
        std::lock_guard lock(held->mutex);
        if (held->readAfter.size() >= 2) break;
    }
    EXPECT_TRUE(pictureSeen);
    std::lock_guard lock(held->mutex);
    ASSERT_GE(held->readAfter.size(), 2u) << "no second step asked for in " << calls << " calls";
    EXPECT_DOUBLE_EQ(held->readAfter[0], 0.25);
    EXPECT_GE(held->readAfter[1], 1.0);
    EXPECT_LE(held->readAfter[1], 0.25 * (calls - 1));
}

}  // namespace
}  // namespace kivo::vision
