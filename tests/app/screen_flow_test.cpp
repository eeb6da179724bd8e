// The screen controller, start-up, the persistent root, the back key and the loading panel, through the
// shipped screen layouts.
#include <gtest/gtest.h>

#include "app/back_key_watcher.h"
#include "app/loading_manager.h"
#include "app/manager_scene.h"
#include "host/ui/audio_player.h"
#include "host/ui/button.h"
#include "host/ui/touch_router.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Drives whole screens frame by frame: each test opens a shipped layout in a TestHost, calls the
// screen's ManagerScene or feeds input, steps a counted number of frames and then asks which nodes
// are visible. Because the fixture fixes the frame length, a step count is also a time, and many
// checks sit one frame before and one frame after a change is due. A screen has to be opened
// before the controller is asked for. The parameterised volume suite reuses the fixture, while the
// loading-panel test builds its own host with a shorter frame.
class ScreenFlow : public ::testing::Test {
  protected:
    ScreenFlow() {
        // At 0.1 s a frame, Step(n) advances n tenths of a second; every t in the tests below
        // depends on it.
        host.dt = 0.1f;
        host.AddShippedScreens();
    }
    // False for a node that does not exist as well as for one that is off itself or under an
    // inactive parent.
    bool Visible(const std::string& path) const {
        Node* n = host.At(path);
        return n && n->activeInHierarchy();
    }
    // Looked up on each call instead of being kept, because PindahScene replaces the screen and
    // its controller. The result is dereferenced unchecked, so the open screen must carry a
    // ManagerScene on Canvas.
    ManagerScene& Controller() const { return *host.Get<ManagerScene>("Canvas"); }
    TestHost host;
};

TEST_F(ScreenFlow, TheSplashShowsFor1_6SecondsOnlyOnTheFirstMainMenuOfARun) {
    host.Open("KivoMainMenu");
    host.Step();  // t = 0.1: the controller starts the splash
    EXPECT_TRUE(Visible("Canvas/SplashScreen"));
    host.Step(15);  // t = 1.6
    EXPECT_TRUE(Visible("Canvas/SplashScreen"));
    EXPECT_FALSE(Visible("Canvas/MainMenu"));
    host.Step();  // t = 1.7, 1.6 s after the start
    EXPECT_FALSE(Visible("Canvas/SplashScreen"));
    EXPECT_TRUE(Visible("Canvas/MainMenu"));

    Controller().PindahScene("KivoScanMarker");
    host.Step();
    EXPECT_EQ(host.scene->activeScreen(), "KivoScanMarker");
    Controller().PindahScene("KivoMainMenu");
    // Two frames are 0.2 s, far less than the splash's 1.6 s, so a splash started a second time
    // would still be showing here.
    host.Step(2);
    EXPECT_FALSE(Visible("Canvas/SplashScreen"));
    EXPECT_TRUE(Visible("Canvas/MainMenu"));
}

TEST_F(ScreenFlow, APersistentRootSurvivesAndASecondCopyRemovesItself) {
    host.Open("KivoMainMenu");
    // Holds the first root across both screen changes, so it can be compared by identity at the
    // end.
    Ref<Node> root = host.At("AudioManager");
    host.Step();
    // The round trip ends on the screen that brought the root in, so its layout is loaded again
    // and supplies the second copy.
    for (const char* next : {"KivoScanMarker", "KivoMainMenu"}) {
        Controller().PindahScene(next);
        host.Step();
    }
    int roots = 0;
    // Adds the comparison's result, 0 or 1, per root. The count alone could not tell which copy
    // was kept; the pointer comparison below does.
    for (Node* r : host.scene->roots()) roots += r->name == "AudioManager";
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(host.Find("AudioManager"), root.get()) << "the first copy is the one that stays";
}

TEST_F(ScreenFlow, AnUnknownScreenNameIsLoggedAndTheScreenStays) {
    host.Open("KivoMainMenu");
    Controller().PindahScene("KivoNowhere");
    host.Step();
    EXPECT_EQ(host.scene->activeScreen(), "KivoMainMenu");
    EXPECT_TRUE(host.log.Contains("KivoNowhere"));
}

TEST_F(ScreenFlow, TwoPanelSwitchesRunSideBySideAndTheFirstToFinishHidesTheInterval) {
    host.Open("KivoMainMenu");
    // Seventeen frames take the run past the splash, to t = 1.7, where the menu's panels are
    // visible.
    host.Step(17);
    // A switch swaps the panels 0.6 s after its start and ends 1.2 s after it. This one swaps at
    // 2.3 and ends at 2.9; the one started at 2.0 swaps at 2.6 and would end at 3.2, so the
    // interval goes while the second is still running.
    Controller().openSelectedScene(1);  // t = 1.7
    EXPECT_TRUE(Visible("Canvas/Interval"));
    host.Step(3);
    Controller().openSelectedScene(2);  // t = 2.0
    host.Step(3);                       // t = 2.3: the first switch, 0.6 s after its start
    EXPECT_TRUE(Visible("Canvas/MainMenu/Collection"));
    EXPECT_FALSE(Visible("Canvas/MainMenu/Home"));
    host.Step(3);  // t = 2.6: the second switch
    EXPECT_TRUE(Visible("Canvas/MainMenu/Settings"));
    EXPECT_FALSE(Visible("Canvas/MainMenu/Collection"));
    EXPECT_TRUE(Visible("Canvas/Interval"));
    host.Step(3);  // t = 2.9: the first sequence ends and hides the interval
    EXPECT_FALSE(Visible("Canvas/Interval"));
}

TEST_F(ScreenFlow, ReopeningTheShownPanelHidesAndShowsItInOneStep) {
    host.Open("KivoMainMenu");
    host.Step(17);
    Controller().openSelectedScene(0);
    // Five frames bring the switch to 0.5 s, one frame before its swap; the next step performs it.
    // Hiding must come before showing within that step, or the panel that is both old and new
    // would end up hidden.
    host.Step(5);
    EXPECT_TRUE(Visible("Canvas/MainMenu/Home"));
    host.Step();
    EXPECT_TRUE(Visible("Canvas/MainMenu/Home"));
}

TEST_F(ScreenFlow, PopUpCodes) {
    host.Open("KivoFotoKarakter");
    host.Step();
    // Joins the visible pop-ups in a fixed order, so comparing with one name also proves that the
    // other three are hidden.
    auto shown = [&] {
        std::string s;
        for (const char* p : {"PopUpShare", "PopUpSave", "PopUpShared", "PopUpSaved"})
            if (Visible(std::string("Canvas/") + p)) s += std::string(s.empty() ? "" : " ") + p;
        return s;
    };
    Controller().OpenPopUp(1);
    EXPECT_EQ(shown(), "PopUpShare");
    Controller().OpenPopUp(2);
    EXPECT_EQ(shown(), "PopUpSave");
    Controller().OpenPopUp(5);
    EXPECT_EQ(shown(), "PopUpSave") << "an unknown code changes nothing";
    Controller().OpenPopUp(21);
    EXPECT_EQ(shown(), "PopUpSaved");
    // Switched on by hand beside PopUpSaved, so that code 11 has two open pop-ups to hide.
    host.At("Canvas/PopUpShare")->SetActive(true);
    Controller().OpenPopUp(11);
    EXPECT_EQ(shown(), "") << "code 11 hides all four at once";
    // Nine frames are 0.9 s, just short of the delay; the tenth completes the second.
    host.Step(9);
    EXPECT_EQ(shown(), "");
    host.Step();
    EXPECT_EQ(shown(), "PopUpShared") << "the shared notice one second later";
}

TEST_F(ScreenFlow, TheBackKeyWritesLastSceneOncePerPressAndStays) {
    host.Open("KivoMainMenu");
    host.Step();
    BackKeyWatcher::EnsureExists(*host.scene);
    // The repeated call must not add a second watcher, or the single press below would write two
    // lines.
    BackKeyWatcher::EnsureExists(*host.scene);
    host.input.Hold(KeyCode::Escape);
    host.Step(3);
    EXPECT_EQ(host.log.Count("Last scene"), 1) << "held down: one line, on the frame it went down";
    // A frame with the key up has to pass before Hold counts as a new press.
    host.input.ReleaseKeys();
    host.Step();
    host.input.Hold(KeyCode::Escape);
    host.Step();
    EXPECT_EQ(host.log.Count("Last scene"), 2);
    EXPECT_EQ(host.scene->activeScreen(), "KivoMainMenu");
}

// One row: the screen to open, whether a volume of 0.25 is stored beforehand, and the volume its
// players must have. Without a stored value that is full volume, 1.0.
struct VolumeCase {
    const char* screen;
    bool stored;
    float expected;
};

class EffectsVolume : public ScreenFlow, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(EffectsVolume, ComesFromTheStoredPreference) {
    // Stored before the screen opens, so the value is already there when the players are set up.
    if (GetParam().stored) host.preferences.SetFloat("VolumeSFX", 0.25f);
    host.Open(GetParam().screen);
    host.Step();
    EXPECT_FLOAT_EQ(host.Get<AudioPlayer>("Canvas/Sounds/SFXButton")->volume(), GetParam().expected);
    // The scan sound is looked up on the scan screen only; Get's result is dereferenced, so the
    // player has to exist.
    if (std::string(GetParam().screen) == "KivoScanMarker") {
        EXPECT_FLOAT_EQ(host.Get<AudioPlayer>("Canvas/Sounds/SFXScan")->volume(), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EffectsVolume,
                         ::testing::Values(VolumeCase{"KivoMainMenu", false, 1.0f},
                                           VolumeCase{"KivoScanMarker", false, 1.0f},
                                           VolumeCase{"KivoScanMarker", true, 0.25f}));

TEST_F(ScreenFlow, TheCameraPermissionIsAskedOnlyWhenNotGranted) {
    host.Open("KivoMainMenu");
    host.Step();
    // Comparing the whole list also rules out a second request.
    EXPECT_EQ(host.permissions.requests, (std::vector<std::string>{"android.permission.CAMERA"}));

    // A separate host with its own permission record, so the request made above cannot show up in
    // it.
    TestHost granted;
    granted.permissions.granted = {"android.permission.CAMERA"};
    granted.AddShippedScreens();
    granted.Open("KivoMainMenu");
    granted.Step();
    EXPECT_TRUE(granted.permissions.requests.empty());
}

TEST(LoadingPanel, FillsInFiftyStepsAndHandsOverAtTheEndOfTheLastFrame) {
    TestHost host;
    // Half the 0.1 s fill interval, so fill steps fall on every other frame: 1, 3, 5 and so on up
    // to 99.
    host.dt = 0.05f;
    host.AddScreenFile("Loading", std::string(KIVO_SOURCE_DIR) + "/tests/app/loading_panel.json");
    host.Open("Loading");
    std::vector<float> values;
    // Records each value the bar reports, which gives both the number of fill steps and their
    // sizes.
    host.Get<Slider>("Canvas/Loading/Bar")->onValueChanged.AddListener([&](const std::vector<Value>& v) {
        values.push_back(std::get<float>(v[0]));
    });
    bool nextShownWhileLoadingVisible = false;
    // Looks at the panels during the frame's draw. After Step returns the loading panel is already
    // hidden, so the overlap can only be seen from here.
    host.scene->SetDrawStep([&](Scene&) {
        if (host.At("Canvas/Next")->activeSelf() && host.At("Canvas/Loading")->activeSelf())
            nextShownWhileLoadingVisible = true;
    });
    // Step 49 falls on frame 97, so 98 frames give 49 values and frame 99 brings the fiftieth.
    host.Step(98);  // the first step at frame 1, then one step every 0.1 s (two frames)
    EXPECT_EQ(values.size(), 49u);
    EXPECT_FALSE(host.At("Canvas/Next")->activeSelf());
    host.Step();
    ASSERT_EQ(values.size(), 50u);
    // Compared exactly, so a bar that stops merely close to full fails; the first value, 1/50, is
    // allowed float rounding.
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_FLOAT_EQ(values.front(), 0.02f);
    EXPECT_TRUE(nextShownWhileLoadingVisible) << "Next shows in the frame the bar fills";
    EXPECT_FALSE(host.At("Canvas/Loading")->activeSelf())
        << "the loading panel hides at the end of that frame";
    host.At("Canvas/Loading")->SetActive(true);
    // Five frames are 0.25 s, long enough for a restarted fill to report new values.
    host.Step(5);
    EXPECT_EQ(values.size(), 50u) << "activating it again starts no new fill";
}

TEST_F(ScreenFlow, TheFaceScreensLoadingPanelCoversItUntilFullThenBringsUpTheTattooNote) {
    host.ResizeScreen(1080, 1920);
    host.Open("KivoFotoFaceAR");
    host.Step();
    // The centre of the 1080 by 1920 screen. A hit without a taker means something covers the
    // point but nothing handles the press.
    const TouchHit covered = TouchRouter::HitAt(*host.scene, {540, 960}, 1080, 1920);
    EXPECT_TRUE(covered.hit && !covered.taker) << "a press while it fills is swallowed";
    EXPECT_FALSE(Visible("Canvas/warningPilihanTattoo"));
    host.Run(5.0);
    EXPECT_FALSE(Visible("Canvas/LoadingPanel"));
    EXPECT_TRUE(Visible("Canvas/warningPilihanTattoo"));
    // The same point now hits nothing at all: the panel no longer blocks it and the open note does
    // not cover it.
    EXPECT_FALSE(TouchRouter::HitAt(*host.scene, {540, 960}, 1080, 1920).hit);
    // Presses the button directly, without going through touch routing, and the note must close
    // without a further frame.
    host.Get<Button>("Canvas/warningPilihanTattoo/CloseButton")->Press();
    EXPECT_FALSE(Visible("Canvas/warningPilihanTattoo"));
}

}  // namespace
}  // namespace kivo::testing
