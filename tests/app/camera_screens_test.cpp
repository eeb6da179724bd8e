// The scan screens as shipped, as a child meets them: the sound a reveal plays, the buttons that leave the
// screen, and what the camera screens say about a demo or missing camera.
#include <gtest/gtest.h>

#include "app/camera_feed_notice.h"
#include "host/services/camera_feeds.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "settings/choose_language.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Answers what the screens ask about the cameras from four flags a test sets directly, so a camera
// can turn into a demo or go missing between two steps of one open screen. All false means both
// cameras are real and present.
class SetCameraFeeds : public CameraFeeds {
  public:
    bool IsDemo(CameraRole role) const override { return role == CameraRole::Rear ? rearDemo : frontDemo; }
    bool Unavailable(CameraRole role) const override {
        return role == CameraRole::Rear ? rearMissing : frontMissing;
    }
    bool rearDemo = false, frontDemo = false, rearMissing = false, frontMissing = false;
};

class CameraScreens : public ::testing::Test {
  protected:
    CameraScreens() {
        // One Step() is a tenth of a second, which the step counts below rely on: Step(9) is 0.9 s
        // and Step(17) is 1.7 s.
        host.dt = 0.1f;
        host.AddShippedScreens();
        host.services.cameraFeeds = &feeds;
    }
    // False both for a path that leads to no node and for a node that is switched off itself or
    // through a parent, so a false answer alone does not show that the node exists.
    bool Visible(const std::string& path) const {
        Node* n = host.At(path);
        return n && n->activeInHierarchy();
    }
    // Opens the card scanner and lets the tracker find Zephra's first card.
    void RevealACard() {
        // The first step runs the opened screen once before the tracker reports anything; the
        // second lets it react to the sighting.
        host.Open("KivoScanMarker");
        host.Step();
        host.tracker.See({Trackable{"1", "Kartu_Zephra_1"}});
        host.Step();
    }
    // Declared before host and so destroyed after it, because host.services keeps its address.
    SetCameraFeeds feeds;
    TestHost host;
};

// The reveal once played a player whose volume nothing set, so it sounded with the effects switched off.
struct RevealSoundCase {
    // When false, the preference is left unwritten and effects is the default volume the reveal
    // should fall back to.
    bool stored;
    float effects;
};

void PrintTo(const RevealSoundCase& c, std::ostream* os) {
    *os << (c.stored ? "effects stored at " + std::to_string(c.effects) : std::string("nothing stored"));
}

class RevealSound : public CameraScreens, public ::testing::WithParamInterface<RevealSoundCase> {};

TEST_P(RevealSound, TheSoundTheRevealPlaysIsAtTheStoredEffectsVolume) {
    if (GetParam().stored) host.preferences.SetFloat("VolumeSFX", GetParam().effects);
    RevealACard();
    ASSERT_TRUE(Visible("Canvas/CharacterInformation"));
    std::vector<float> volumes;
    for (const auto& played : host.audio.played)
        if (played.clip == "ScanFound") volumes.push_back(played.volume);
    // Comparing the whole list also demands exactly one ScanFound: a reveal that plays none, or
    // plays it twice, fails even at the right volume.
    EXPECT_EQ(volumes, std::vector<float>{GetParam().effects});
}

// Nothing stored gives full volume; a stored 0 must stay silent and not be taken for a missing
// value; 0.25 shows that the number itself is used, not just on or off.
INSTANTIATE_TEST_SUITE_P(Stored, RevealSound,
                         ::testing::Values(RevealSoundCase{false, 1.0f}, RevealSoundCase{true, 0.0f},
                                           RevealSoundCase{true, 0.25f}));

// Both buttons go through the scan controller's screen change: the loading node at once, the tracker camera
// stopped at once, the next screen 1.0 s later.
struct LeaveCase {
    const char* button;
    const char* next;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.button << " to " << c.next;
}

class LeaveScan : public CameraScreens, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveScan, TheButtonShowsTheLoadingNodeStopsTheCameraAndChangesScreenAfterOneSecond) {
    RevealACard();
    // Forgets the calls made while opening the screen and revealing the card, so the check below
    // sees only what the press caused.
    host.tracker.ClearCalls();
    ASSERT_TRUE(Visible(GetParam().button));
    host.Get<Button>(GetParam().button)->Press();
    // Checked before any further step, so both effects must happen within Press() itself.
    EXPECT_TRUE(Visible("Canvas/Loading"));
    EXPECT_EQ(host.tracker.CallsStartingWith("Camera."), std::vector<std::string>{"Camera.Stop"});
    host.Step(9);  // 0.9 s
    EXPECT_EQ(host.scene->activeScreen(), "KivoScanMarker");
    // The tenth step completes the 1.0 s.
    host.Step();
    EXPECT_EQ(host.scene->activeScreen(), GetParam().next);
}

// The continue button sits inside the character panel, which is why the test reveals a card before
// pressing either button.
INSTANTIATE_TEST_SUITE_P(Buttons, LeaveScan,
                         ::testing::Values(LeaveCase{"Canvas/BackButton", "KivoMainMenu"},
                                           LeaveCase{"Canvas/CharacterInformation/ContinueButton",
                                                     "KivoFotoKarakter"}));

TEST_F(CameraScreens, TheScanScreenSaysDemoOnTheDemoCameraAndNothingOnARealOne) {
    host.Open("KivoScanMarker");
    host.Step();
    EXPECT_FALSE(Visible("Canvas/CameraNotice/Demo"));
    EXPECT_FALSE(Visible("Canvas/CameraNotice/CameraMissing"));

    // Only the rear flag is set, since the scan screens use the rear camera.
    feeds.rearDemo = true;
    host.Open("KivoScanTatoo");
    host.Step();
    EXPECT_TRUE(Visible("Canvas/CameraNotice/Demo"));
    EXPECT_EQ(host.Get<Label>("Canvas/CameraNotice/Demo")->text, "DEMO");
    EXPECT_FALSE(Visible("Canvas/CameraNotice/CameraMissing"));
}

struct MissingCase {
    ChooseLanguage::Language language;
    const char* firstLine;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << "language " << int(c.language);
}

class MissingCamera : public CameraScreens, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingCamera, ACameraThatCannotOpenShowsItsNoticeInTheScreensLanguageAndTheScreenGoesOn) {
    // The camera counts as a demo from the start, so once it is missing too both notices have a
    // reason to show and the missing one must win.
    feeds.rearDemo = true;
    host.Open("KivoScanMarker");
    // Set before the first step, so the notice finds this language when it writes its text.
    host.Get<ChooseLanguage>("Canvas")->SelectedLanguage = GetParam().language;
    host.Step();
    EXPECT_FALSE(Visible("Canvas/CameraNotice/CameraMissing"));
    // The camera fails while the screen is already running; one step must be enough for the notice
    // to appear.
    feeds.rearMissing = true;
    host.Step();
    EXPECT_TRUE(Visible("Canvas/CameraNotice/CameraMissing"));
    EXPECT_FALSE(Visible("Canvas/CameraNotice/Demo")) << "no picture is shown, demo or not";
    const std::string text = host.Get<Label>("Canvas/CameraNotice/CameraMissing/Text")->text;
    // Compares only up to the first line break; a text without one would be compared whole.
    EXPECT_EQ(text.substr(0, text.find('\n')), GetParam().firstLine);
    host.Get<Button>("Canvas/BackButton")->Press();
    host.Run(1.0);
    EXPECT_EQ(host.scene->activeScreen(), "KivoMainMenu");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MissingCamera,
    ::testing::Values(MissingCase{ChooseLanguage::Language::Indonesia, "Kamera tidak bisa dibuka."},
                      MissingCase{ChooseLanguage::Language::Malaysia, "The camera cannot be opened."},
                      MissingCase{ChooseLanguage::Language::Thailand, "Kamera tidak bisa dibuka."}));

TEST_F(CameraScreens, ThePhotoScreensAndTheDemoCollectionSayDemoForTheirOwnCamera) {
    feeds.frontDemo = true;
    for (const char* screen : {"KivoFotoKarakter", "KivoFotoFaceAR"}) {
        host.Open(screen);
        host.Step();
        EXPECT_TRUE(Visible("Canvas/Controls/CameraNotice/Demo")) << screen;
    }
    host.Open("KivoMainMenu");
    host.Step(17);
    host.Get<Button>("Canvas/MainMenu/Home/CollectionButton")->Press();
    host.Run(1.2);
    // The front camera is still a demo here, so a collection that asked about the wrong camera
    // would show the notice.
    EXPECT_FALSE(Visible("Canvas/MainMenu/Collection/CameraNotice/Demo")) << "the scan camera is a real one";
    feeds.rearDemo = true;
    host.Step();
    EXPECT_TRUE(Visible("Canvas/MainMenu/Collection/CameraNotice/Demo"));
}

TEST_F(CameraScreens, ThePhotoScreensShowTheNoticeForTheCameraFacingTheUserOnly) {
    feeds.frontDemo = true;
    // The face screen's notice goes over its face frame, so it sits outside the controls.
    const std::pair<const char*, const char*> screens[] = {
        {"KivoFotoKarakter", "Canvas/Controls/CameraNotice/CameraMissing"},
        {"KivoFotoFaceAR", "Canvas/CameraMissing"}};
    for (const auto& [screen, notice] : screens) {
        // Both flags are set anew for each screen, because the pass before leaves the front camera
        // missing.
        feeds.frontMissing = false;
        feeds.rearMissing = true;
        host.Open(screen);
        host.Get<ChooseLanguage>("Canvas")->SelectedLanguage = ChooseLanguage::Language::Malaysia;
        host.Step();
        EXPECT_FALSE(Visible(notice)) << screen << ": the scan camera's";
        feeds.frontMissing = true;
        host.Step();
        EXPECT_TRUE(Visible(notice)) << screen;
        // The front camera is a demo throughout, yet its notice gives way to the missing one.
        EXPECT_FALSE(Visible("Canvas/Controls/CameraNotice/Demo")) << screen;
        EXPECT_EQ(host.Get<Label>(std::string(notice) + "/Text")->text,
                  CameraFeedNotice::MissingText(int(ChooseLanguage::Language::Malaysia)))
            << screen;
    }
}

}  // namespace
}  // namespace kivo::testing
