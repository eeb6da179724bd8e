// The card and tattoo tracker at its camera: a picture out of the size range is refused at the camera's
// start with its size, and whatever the tracking throws on a frame stays there, said once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

}  // namespace
}  // namespace kivo::vision
