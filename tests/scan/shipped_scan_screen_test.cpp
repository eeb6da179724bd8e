// The shipped scan screens over the camera picture: only a print the screen shows is found, the words over
// the picture (the focus hint, the tracker's reading of why nothing is found) in both languages, and the
// mode buttons showing the mode that is on.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "host/ui/button.h"
#include "host/ui/label.h"
#include "run/screen_names.h"
#include "scan/image_tracker_sample.h"
#include "settings/choose_language.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// A 640 x 480 camera with a 60-degree horizontal field of view, as the desktop sources describe theirs.
const CameraIntrinsics kCamera{640, 480, 554.26f, 554.26f, 320, 240};

// Opens the shipped scan screens on the test host and checks what the player sees when a print is
// tracked at a chosen camera pixel. The tests feed the host's tracker prints, hints or nothing,
// step frames, and then read the controller, the visible nodes, the label texts and the log. The
// fixture keeps one host and one camera for all of them, and the two parameterized suites add
// their case tables. The window size is set before OpenScan, and OpenScan comes before any
// tracking or lookup.
class ShippedScanScreen : public ::testing::Test {
  protected:
    ShippedScanScreen() {
        host.AddShippedScreens();
        // TrackAt turns pixels into positions with kCamera, so the tracker has to report the same
        // intrinsics, or a case's pixel would not be the one the screen works out.
        host.tracker.intrinsics = kCamera;
    }
    void OpenScan(const std::string& screen) {
        // Cleared before opening, so a print left from an earlier screen cannot be found in the
        // new screen's first frame.
        host.tracker.SeeNothing();
        host.Open(screen);
        host.Step();
    }
    // Tracks the marker for a frame with its centre 0.3 m away, where the picture shows it at pixel (u, v).
    void TrackAt(const std::string& marker, float u, float v) {
        const float z = 0.3f;
        // Undoes the pinhole projection; y is up in space but down in the picture, hence cy - v.
        // Pixel (100, 240) at z = 0.3 gives x = -220 / 554.26 * 0.3, about -0.119 m, and y = 0.
        host.tracker.See(
            {Seen(marker, {(u - kCamera.cx) / kCamera.fx * z, (kCamera.cy - v) / kCamera.fy * z, z})});
        host.Step();
    }
    bool Visible(const std::string& path) const {
        // A missing node counts as hidden, so a path checked for being hidden should also be
        // expected visible somewhere.
        Node* n = host.At(path);
        return n && n->activeInHierarchy();
    }
    // Looked up on each call and dereferenced at once, so a screen with a ScanController must be
    // open.
    ImageTrackerSample& Controller() const { return *host.Get<ImageTrackerSample>("ScanController"); }
    TestHost host;
};

// One print position on one window shape; the text in what serves as both the failure message and
// the test's name.
struct ShownCase {
    const char* what;
    int screenWidth, screenHeight;
    float u, v;
    bool found;
};

class WhatIsFound : public ShippedScanScreen, public ::testing::WithParamInterface<ShownCase> {};

// A portrait 1080 x 1920 screen shows the middle 270 of the picture's 640 columns (pixels 185 to 455) and all
// its rows; a landscape 1920 x 1080 one all columns and the middle 360 rows (60 to 420).
TEST_P(WhatIsFound, OnlyAPrintInThePartThePictureShows) {
    const ShownCase& c = GetParam();
    host.ResizeScreen(c.screenWidth, c.screenHeight);
    OpenScan(screens::kScanMarker);
    // Three frames rather than one, so that the log count below shows the line is written once and
    // not per frame.
    for (int frame = 0; frame < 3; ++frame) TrackAt("Kartu_Zephra_1", c.u, c.v);
    EXPECT_EQ(Controller().MarkerFound, c.found) << c.what;
    EXPECT_EQ(Visible("Canvas/CharacterInformation"), c.found) << c.what;
    EXPECT_EQ(host.log.Count("'Kartu_Zephra_1' lies outside the part of the camera picture the screen shows"),
              c.found ? 0 : 1)
        << c.what << ": said once";
}

// The same pixels appear under both shapes with opposite results: (100, 240) is cut off in
// portrait only, (320, 20) in landscape only. Columns 445 and 470 lie 10 inside and 15 outside the
// portrait limit of 455.
INSTANTIATE_TEST_SUITE_P(
    Screens, WhatIsFound,
    ::testing::Values(ShownCase{"portrait, middle", 1080, 1920, 320, 240, true},
                      ShownCase{"portrait, just inside the right edge", 1080, 1920, 445, 240, true},
                      ShownCase{"portrait, left quarter", 1080, 1920, 100, 240, false},
                      ShownCase{"portrait, just outside the right edge", 1080, 1920, 470, 240, false},
                      ShownCase{"portrait, top row band", 1080, 1920, 320, 20, true},
                      ShownCase{"landscape, left quarter", 1920, 1080, 100, 240, true},
                      ShownCase{"landscape, top row band", 1920, 1080, 320, 20, false}),
    [](const auto& info) {
        std::string name = info.param.what;
        // Test names may hold only letters, digits and underscores, so "portrait, middle" becomes
        // "portrait__middle". The names must stay distinct after this.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(ShippedScanScreen, ARevealedPrintMovedOutOfTheShownPartIsLost) {
    host.ResizeScreen(1080, 1920);
    OpenScan(screens::kScanMarker);
    TrackAt("Kartu_Zephra_1", 320, 240);
    ASSERT_TRUE(Controller().MarkerFound);
    // The print is still tracked, but at column 100, left of the shown columns; a single such
    // frame must be enough to lose it.
    TrackAt("Kartu_Zephra_1", 100, 240);
    EXPECT_FALSE(Controller().MarkerFound) << "the name panel goes with the print";
    EXPECT_FALSE(Visible("Canvas/CharacterInformation"));
    EXPECT_TRUE(Visible("Canvas/ScanFrame"));
}

struct WordsCase {
    const char* screen;
    const char* marker;
    ChooseLanguage::Language language;
    const char* focus;
    const char* tooDark;
};

class WordsOverThePicture : public ShippedScanScreen, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(WordsOverThePicture, TheFocusHintOrTheReadingUntilACharacterIsRevealed) {
    const WordsCase& c = GetParam();
    // Fixes the frame length that the step counts below rely on: ten frames make a second.
    host.dt = 0.1f;
    OpenScan(c.screen);
    ChooseLanguage::instance->SelectedLanguage = c.language;
    ChooseLanguage::instance->PilihBahasa();
    const auto reading = [&] { return host.Get<Label>("Canvas/TrackingHint/Text")->text; };
    // Joins the names of all visible hints, so one comparison also catches both showing at once
    // ("focusreading") or neither ("").
    const auto words = [&] {
        return std::string(Visible("Canvas/ScanHint") ? "focus" : "") +
               (Visible("Canvas/TrackingHint") ? "reading" : "");
    };
    host.Step();
    EXPECT_EQ(words(), "focus");
    EXPECT_EQ(host.Get<Label>("Canvas/ScanHint/Text")->text, c.focus);

    host.tracker.hint = TrackingHint::TooDark;
    host.Step();
    EXPECT_EQ(words(), "reading") << "the reading takes the focus hint's place";
    EXPECT_EQ(reading(), c.tooDark);
    host.tracker.hint = TrackingHint::None;
    // Five frames are 0.5 s without a hint, still inside the hold; the six after them bring it to
    // 1.1 s, just past it.
    host.Step(5);
    EXPECT_EQ(words(), "reading") << "held for a second after the tracker last gave it";
    host.Step(6);
    EXPECT_EQ(words(), "focus");

    // The hint and the print arrive together, and the revealed character must win. The hint stays
    // set, so its words can show as soon as the print is gone.
    host.tracker.hint = TrackingHint::PrintTooSmall;
    host.tracker.See({Seen(c.marker, {0, 0, 0.3f})});
    host.Step();
    EXPECT_TRUE(Controller().MarkerFound);
    EXPECT_EQ(words(), "") << "no words across the revealed character";
    host.Step(3);
    EXPECT_EQ(words(), "");
    host.tracker.SeeNothing();
    host.Step();
    EXPECT_EQ(words(), "reading");
    EXPECT_NE(reading(), c.tooDark) << "the newest reading";
}

// The focus hint depends on both screen and language, the dark reading on language alone.
INSTANTIATE_TEST_SUITE_P(
    Screens, WordsOverThePicture,
    ::testing::Values(WordsCase{screens::kScanMarker, "Kartu_Zephra_1", ChooseLanguage::Language::Indonesia,
                                "Pastikan kamera fokus ke kartu dengan pencahayaan yang cukup",
                                "Terlalu gelap: cari tempat yang lebih terang"},
                      WordsCase{screens::kScanMarker, "Kartu_Zephra_1", ChooseLanguage::Language::Malaysia,
                                "Ensure camera is focus to Card with sufficient lighting.",
                                "Too dark: find more light"},
                      WordsCase{screens::kScanTatoo, "Tattoo_Zephra_1", ChooseLanguage::Language::Indonesia,
                                "Pastikan kamera fokus ke tattoo dengan pencahayaan yang cukup",
                                "Terlalu gelap: cari tempat yang lebih terang"},
                      WordsCase{screens::kScanTatoo, "Tattoo_Zephra_1", ChooseLanguage::Language::Malaysia,
                                "Ensure camera is focus to Sticker with sufficient lighting.",
                                "Too dark: find more light"}));

TEST_F(ShippedScanScreen, TheModeButtonsShowTheModeThatIsOn) {
    for (const char* screen : {screens::kScanMarker, screens::kScanTatoo}) {
        OpenScan(screen);
        // Collects every lit button, so two lit at once would read as "NormalMulti" and fail.
        const auto on = [&] {
            std::string seen;
            for (const char* button : {"Normal", "Extended", "Multi"})
                if (Visible(std::string("Canvas/") + button + "Button/On")) seen += button;
            return seen;
        };
        EXPECT_EQ(on(), "Normal") << screen << ": a screen opens in normal mode";
        struct Press {
            const char* button;
            TrackingOption option;
        };
        // Extended is pressed twice in a row to show that a second press keeps the mode on instead
        // of toggling it off.
        for (const Press p :
             {Press{"Multi", TrackingOption::Multi}, Press{"Extended", TrackingOption::Extended},
              Press{"Extended", TrackingOption::Extended}, Press{"Normal", TrackingOption::Normal}}) {
            ASSERT_TRUE(host.Get<Button>(std::string("Canvas/") + p.button + "Button")->Press());
            host.Step();
            EXPECT_EQ(on(), p.button) << screen;
            EXPECT_EQ(host.tracker.option, p.option) << screen;
        }
        // Leaves in Multi on purpose: the tracker belongs to the host and outlives the screen, so
        // without a reset on closing, the mode would carry over.
        ASSERT_TRUE(host.Get<Button>("Canvas/MultiButton")->Press());
        host.Open(screens::kMainMenu);
        OpenScan(screen);
        EXPECT_EQ(on(), "Normal") << screen << ": closing the screen set the tracker back to normal";
        EXPECT_EQ(host.tracker.option, TrackingOption::Normal) << screen;
    }
}

}  // namespace
}  // namespace kivo::testing
