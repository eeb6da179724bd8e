// The demo feed's source options: what a "demo:" string asks for, and a tracker on a feed told which
// prints to show and in which order.
#include "platform/vision/demo_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/debug_log.h"
#include "platform/vision/print_tracker.h"

namespace kivo::vision {
namespace {

TEST(DemoSource, ReadsTheSeedAndThePrintNames) {
    // Seed 7 and no prints are the defaults. Options may stand between names, as in the third
    // case, and the names keep their order around them.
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
        // Stops here on a failure, since the lines below read the parsed value.
        ASSERT_TRUE(options.ok()) << c.source << ": " << options.message();
        EXPECT_EQ(options->seed, c.seed) << c.source;
        EXPECT_EQ(options->prints, c.prints) << c.source;
    }
    EXPECT_EQ(ParseDemoSource("demo:pitch=45")->pitchDegrees, 45);
    // Messages are compared whole. A bare "demo" is accepted above, but a colon with nothing after
    // it is an error, and 81 is the first pitch past the limit.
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
    // Starting with "demo" is not enough: this is a file name.
    EXPECT_FALSE(IsDemoSource("demonstration.mp4"));
}

// The names of the prints a tracker on `source` finds over `seconds`, each time one comes into view.
std::vector<std::string> FoundInTurn(const std::string& source, const std::vector<std::string>& loaded,
                                     double seconds) {
    PrintTrackerOptions options;
    options.cameraSource = source;
    options.stepMode = true;
    options.stepSeconds = 0.1;
    PrintTracker tracker(options);
    for (const std::string& name : loaded) {
        EXPECT_TRUE(tracker.AddTrackerData(
            std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers/" + name + ".kvrd", false));
    }
    EXPECT_TRUE(tracker.LoadTrackerData());
    EXPECT_TRUE(tracker.StartTracker(TrackerType::Image));
    EXPECT_EQ(tracker.camera().Start(), ResultCode::Success);
    std::vector<std::string> found;
    // A part of a step is dropped: 0.25 seconds at 0.1 a step gives 2 frames.
    for (int frame = 0; frame < int(seconds / options.stepSeconds); ++frame) {
        const std::optional<TrackingState> state = tracker.UpdateTrackingState();
        if (!state) break;
        // Compared with the last name only, so a print seen over many frames is listed once, and
        // again if another came between: A, A, B, A gives A, B, A. Frames without a print add
        // nothing, so a print lost and found again with no other between still counts once.
        for (const Trackable& item : state->result.items)
            if (found.empty() || found.back() != item.name) found.push_back(item.name);
    }
    return found;
}

TEST(DemoSource, ShowsTheNamedPrintsOneASlotInTheirOrderAndPassesOverTheOthers) {
    // Three prints loaded; the feed is told two of them and one the tracker does not have.
    const std::vector<std::string> loaded = {"Kartu_Zephra_1", "Kartu_Brann_1", "Tattoo_Mosswen_3"};
    // Over three slots the feed shows Tattoo_Mosswen_3, then Kartu_Zephra_1, then starts again.
    // Had the print that is not loaded taken up a slot, the third would have been Kartu_Zephra_1
    // and the list only two names long. The loaded order differs from the asked one, so the result
    // shows which of them counts.
    const std::vector<std::string> found =
        FoundInTurn("demo:Tattoo_Mosswen_3,Kartu_Nokta_1,Kartu_Zephra_1", loaded, 3 * DemoFeed::kSlotSeconds);
    EXPECT_EQ(found, (std::vector<std::string>{"Tattoo_Mosswen_3", "Kartu_Zephra_1", "Tattoo_Mosswen_3"}));
}

TEST(DemoSource, AFaultyOptionFailsTheCameraWithItsReason) {
    RecordingLog log;
    // The sink is shared by the whole test program and `log` is local, so the previous sink is
    // kept and put back before the log goes away.
    DebugLog* previous = Debug::Sink();
    Debug::SetSink(&log);
    PrintTrackerOptions options;
    options.cameraSource = "demo:seed=x";
    options.stepMode = true;
    PrintTracker tracker(options);
    // Starting the tracker succeeds even with the faulty source; the error appears when the camera
    // starts.
    ASSERT_TRUE(tracker.StartTracker(TrackerType::Image));
    EXPECT_EQ(tracker.camera().Start(), ResultCode::Fail);
    Debug::SetSink(previous);
    // The full list is compared, so the parser's message must appear exactly once, behind the
    // "tracker camera: " prefix, with no other error logged.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "tracker camera: camera source 'demo:seed=x': seed= needs a whole number, got 'x'"}));
}

}  // namespace
}  // namespace kivo::vision
