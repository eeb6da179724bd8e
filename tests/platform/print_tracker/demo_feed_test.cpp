// The demo feed's source options: what a "demo:" string asks for, and a tracker on a feed told which
// prints to show and in which order.
#include "platform/print_tracker/demo_feed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/services/debug_log.h"
#include "platform/print_tracker/print_tracker.h"

namespace kivo::vision {
namespace {

TEST(DemoSource, ReadsTheSeedAndThePrintNames) {
    const struct {
        const char* source;
        std::uint64_t seed;
        std::vector<std::string> prints;
    } good[] = {
        {"demo", 7, {}},
        {"demo:seed=3", 3, {}},
        {"demo:Kartu_Brann_1,seed=12,Kartu_Zephra_1", 12, {"Kartu_Brann_1", "Kartu_Zephra_1"}},
        {"demo:Kartu_Brann_1,pitch=45", 7, {"Kartu_Brann_1"}},
    };
    for (const auto& c : good) {
        Result<DemoFeedOptions> options = ParseDemoSource(c.source);
        ASSERT_TRUE(options.ok()) << c.source << ": " << options.message();
        EXPECT_EQ(options->seed, c.seed) << c.source;
        EXPECT_EQ(options->prints, c.prints) << c.source;
    }
    EXPECT_EQ(ParseDemoSource("demo:pitch=45")->pitchDegrees, 45);
    const std::pair<const char*, const char*> bad[] = {
        {"demo:", "camera source 'demo:': needs seed=N or print names after 'demo:'"},
        {"demo:seed=x", "camera source 'demo:seed=x': seed= needs a whole number, got 'x'"},
        {"demo:seed=-1", "camera source 'demo:seed=-1': seed= needs a whole number, got '-1'"},
        {"demo:A,,B", "camera source 'demo:A,,B': an empty word between commas"},
        {"demo:A,", "camera source 'demo:A,': an empty word between commas"},
        {"demo:pitch=81", "camera source 'demo:pitch=81': pitch= needs whole degrees from 0 to 80, got '81'"},
    };
    for (const auto& [source, message] : bad) EXPECT_EQ(ParseDemoSource(source).message(), message);
    EXPECT_TRUE(IsDemoSource("demo:A"));
    EXPECT_FALSE(IsDemoSource("demonstration.mp4"));
}

// A started tracker on `source`, stepped 0.1 s a frame, the prints named loaded.
std::unique_ptr<PrintTracker> StartedTracker(const std::string& source,
                                             const std::vector<std::string>& loaded,
                                             bool stepOnWorker = false) {
    PrintTrackerOptions options;
    options.cameraSource = source;
    options.stepMode = true;
    options.stepSeconds = 0.1;
    options.stepOnWorker = stepOnWorker;
    auto tracker = std::make_unique<PrintTracker>(options);
    for (const std::string& name : loaded) {
        EXPECT_TRUE(tracker->AddTrackerData(
            std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers/" + name + ".kvrd", false));
    }
    EXPECT_TRUE(tracker->LoadTrackerData());
    EXPECT_TRUE(tracker->StartTracker(TrackerType::Image));
    EXPECT_EQ(tracker->camera().Start(), ResultCode::Success);
    return tracker;
}

// The names of the prints a tracker on `source` finds over `seconds`, each time one comes into view.
std::vector<std::string> FoundInTurn(const std::string& source, const std::vector<std::string>& loaded,
                                     double seconds) {
    auto tracker = StartedTracker(source, loaded);
    std::vector<std::string> found;
    for (int frame = 0; frame < int(seconds / 0.1); ++frame) {
        const std::optional<TrackingState> state = tracker->UpdateTrackingState();
        if (!state) break;
        for (const Trackable& item : state->result.items)
            if (found.empty() || found.back() != item.name) found.push_back(item.name);
    }
    return found;
}

TEST(DemoSource, ShowsTheNamedPrintsOneASlotInTheirOrderAndPassesOverTheOthers) {
    // Three prints loaded; the feed is told two of them and one the tracker does not have.
    const std::vector<std::string> loaded = {"Kartu_Zephra_1", "Kartu_Brann_1", "Tattoo_Mosswen_3"};
    const std::vector<std::string> found =
        FoundInTurn("demo:Tattoo_Mosswen_3,Kartu_Nokta_1,Kartu_Zephra_1", loaded, 3 * DemoFeed::kSlotSeconds);
    EXPECT_EQ(found, (std::vector<std::string>{"Tattoo_Mosswen_3", "Kartu_Zephra_1", "Tattoo_Mosswen_3"}));
}

// The default feed once brought two prints at a time, so a scan screen's reveal flickered between them.
TEST(DemoSource, TheDefaultFeedShowsOnePrintASlot) {
    const std::vector<std::string> loaded = {"Kartu_Zephra_1", "Kartu_Brann_1", "Tattoo_Mosswen_3"};
    const std::vector<std::string> found = FoundInTurn("demo", loaded, 3 * DemoFeed::kSlotSeconds);
    ASSERT_FALSE(found.empty());
    EXPECT_LE(found.size(), 3u) << "one find a slot at most";
    for (std::size_t i = 1; i < found.size(); ++i) EXPECT_NE(found[i], found[i - 1]);
}

TEST(DemoSource, AFaultyOptionFailsTheCameraWithItsReason) {
    RecordingLog log;
    DebugLog* previous = Debug::Sink();
    Debug::SetSink(&log);
    PrintTrackerOptions options;
    options.cameraSource = "demo:seed=x";
    options.stepMode = true;
    PrintTracker tracker(options);
    ASSERT_TRUE(tracker.StartTracker(TrackerType::Image));
    EXPECT_FALSE(tracker.cameraUnavailable());
    EXPECT_EQ(tracker.camera().Start(), ResultCode::Fail);
    EXPECT_TRUE(tracker.cameraUnavailable()) << "the scan screens show their camera notice from this";
    Debug::SetSink(previous);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "tracker camera: camera source 'demo:seed=x': seed= needs a whole number, got 'x'"}));
}

// Stepped on its worker, the tracker gives the states it gives stepped in place, each a frame later: the
// same camera frames, the same prints at the same poses, on every run.
TEST(DemoSource, SteppedOnItsWorkerTheTrackerGivesTheSameStatesAFrameLater) {
    const std::vector<std::string> loaded = {"Kartu_Zephra_1"};
    auto inPlace = StartedTracker("demo:Kartu_Zephra_1", loaded);
    auto onWorker = StartedTracker("demo:Kartu_Zephra_1", loaded, true);
    auto line = [](const TrackingState& s) {
        std::string text = std::to_string(s.frameSequence);
        for (const Trackable& item : s.result.items) {
            text += " " + item.name;
            for (float v : item.pose.m) text += " " + std::to_string(v);
        }
        return text;
    };
    std::vector<std::string> expected{"0"}, got;
    int tracked = 0;
    for (int frame = 0; frame < 16; ++frame) {
        const TrackingState a = *inPlace->UpdateTrackingState(), b = *onWorker->UpdateTrackingState();
        tracked += !a.result.items.empty();
        expected.push_back(line(a));
        got.push_back(line(b));
    }
    expected.pop_back();
    EXPECT_EQ(got, expected);
    EXPECT_GT(tracked, 3) << "the print is not found at all";
}

}  // namespace
}  // namespace kivo::vision
