// The audio settings: toggles coupled to sliders and players in both components, stored volumes written
// at once (AudioManager) or on request (AnotherAudioManager), and the delayed reload.
#include <gtest/gtest.h>

#include "host/ui/audio_player.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"
#include "host/ui/touch_area.h"
#include "settings/another_audio_manager.h"
#include "settings/audio_manager.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Drives two settings panels through a test host and compares sliders, toggles, players and the
// preference map after each action. The fixture seeds the preferences before a screen opens,
// because the components read them while they start; a test that needs other stored values
// replaces them first and opens afterwards. The coupling cases run one body over both panel
// layouts. The later tests pin where the two components differ: when a volume reaches the
// preferences, which sliders are loaded at the start, and who starts the music.
constexpr const char* kStoredNow = "audio_manager_panel.json";
constexpr const char* kStoredOnRequest = "another_audio_manager_panel.json";

class AudioPanel : public ::testing::Test {
  protected:
    AudioPanel() {
        host.assets.Add(std::make_shared<AudioClip>("Music", 10, std::vector<float>(100)));
        // The two stored volumes differ from each other and from the full volume 1.0, so a check
        // can tell a loaded value from a default and the music from the effects.
        host.preferences.values = {{"VolumeBGM", 0.4f}, {"VolumeSFX", 0.25f}};
    }
    // Registers the layout under one fixed screen name, opens it and steps once, so a test begins
    // after the components have started. Preferences have to be in place before this call.
    void Open(const std::string& file) {
        host.AddScreenFile("Settings", std::string(KIVO_SOURCE_DIR) + "/tests/settings/" + file);
        host.Open("Settings");
        host.Step();
    }
    // The widgets are looked up afresh at each call and dereferenced at once, so these helpers
    // need an open screen that has the node.
    AudioPlayer& Music() const { return *host.Get<AudioPlayer>("AudioManager/BGM"); }
    AudioPlayer& Effects() const { return *host.Get<AudioPlayer>("Canvas/SFX"); }
    Slider& SliderAt(const std::string& name) const { return *host.Get<Slider>("Canvas/" + name); }
    // A slider counts as locked when its handle area takes no touches; SetValue from a test still
    // moves it.
    bool Draggable(const std::string& slider) const {
        return host.Get<TouchArea>("Canvas/" + slider + "/Handle Slide Area")->raycastTarget;
    }
    TestHost host;
};

// ---- the toggle coupling, the same in both components

struct CouplingCase {
    const char* panel;
    const char* toggle;
    const char* slider;
    // Picks the player that the toggle drives; the other player then serves as the one that must
    // not change.
    bool music;
    const char* logLine;  // AudioManager names each toggle change in the log
};

// googletest finds this overload through the namespace of CouplingCase and names the case with it
// in failure messages, instead of dumping the bytes of the struct.
void PrintTo(const CouplingCase& c, std::ostream* os) {
    *os << c.toggle << " of " << c.panel;
}

// AudioPanel already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ToggleCoupling : public AudioPanel, public ::testing::WithParamInterface<CouplingCase> {};

// Two presses take the toggle off and on again. Switching on gives full volume and not the stored
// one: in the first case the music goes from 0.4 to 0 and then to 1.0.
TEST_P(ToggleCoupling, OffSilencesAndLocksTheSliderOnGivesFullVolumeAndUnlocksItStoringNothing) {
    const CouplingCase& c = GetParam();
    Open(c.panel);
    AudioPlayer& player = c.music ? Music() : Effects();
    AudioPlayer& other = c.music ? Effects() : Music();
    // Read after Open because the value depends on the panel: the effects stand at 1.0 under
    // AudioManager, which does not load them, and at 0.25 under AnotherAudioManager.
    const float otherVolume = other.volume();
    const auto stored = host.preferences.values;
    // Drops what the start logged, so the list compared at the end holds the two presses alone.
    host.log.Clear();

    host.Get<Toggle>(std::string("Canvas/") + c.toggle)->Press();
    EXPECT_EQ(player.volume(), 0.0f);
    EXPECT_EQ(SliderAt(c.slider).value(), 0.0f);
    EXPECT_FALSE(Draggable(c.slider));

    host.Get<Toggle>(std::string("Canvas/") + c.toggle)->Press();
    EXPECT_EQ(player.volume(), 1.0f);
    EXPECT_EQ(SliderAt(c.slider).value(), 1.0f);
    EXPECT_TRUE(Draggable(c.slider));

    EXPECT_EQ(other.volume(), otherVolume);
    // The toggle moves the slider to 0 and then to 1, and AudioManager stores a move made with
    // SetValue. This check fails if the coupling moves the slider in a way that runs that handler.
    EXPECT_EQ(host.preferences.values, stored) << "a toggle change stores nothing";
    // An empty logLine has the terminator as its first character, so nothing is expected in the
    // log; otherwise the same line is expected once for each of the two presses.
    const std::vector<std::string> logged =
        *c.logLine ? std::vector<std::string>{c.logLine, c.logLine} : std::vector<std::string>{};
    EXPECT_EQ(host.log.Texts(), logged);
}

INSTANTIATE_TEST_SUITE_P(
    BothComponents, ToggleCoupling,
    ::testing::Values(CouplingCase{kStoredNow, "MusicToggle", "MusicSlider", true, "apakek4"},
                      CouplingCase{kStoredNow, "SoundToggle", "SoundSlider", false, "apakek1"},
                      CouplingCase{kStoredOnRequest, "MusicToggle", "MusicSlider", true, ""},
                      CouplingCase{kStoredOnRequest, "SoundToggle", "SoundSlider", false, ""}));

TEST_F(AudioPanel, TheCouplingSkipsAHandleAreaOrPlayerTheLayoutLeftOut) {
    Open(kStoredNow);
    auto* settings = host.Get<AudioManager>("Canvas/Settings");
    // Cleared after Open, when the music already has its stored 0.4; the last check relies on
    // that. The slider must still drop to 0 although both the player and the handle area are gone.
    settings->BGM = nullptr;
    host.scene->Destroy(host.At("Canvas/MusicSlider/Handle Slide Area"));
    host.Get<Toggle>("Canvas/MusicToggle")->Press();
    EXPECT_EQ(SliderAt("MusicSlider").value(), 0.0f);
    EXPECT_EQ(Music().volume(), 0.4f) << "the player the layout left out keeps its stored volume";
}

// ---- AudioManager: stores every slider move

// The music of a run started on any screen must follow the stored volume, so the component that starts it
// sets it; the sliders and the effects are the settings panel's to load.
TEST_F(AudioPanel, AudioManagerStartsTheMusicAtTheStoredMusicVolumeOnItsFirstRun) {
    Open(kStoredNow);
    EXPECT_EQ(Music().playCount(), 1);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(Music().volume(), 0.4f);
    // The slider and the effects stay at 1.0 although 0.4 and 0.25 are stored, which shows that
    // this component loads nothing but the music volume.
    EXPECT_EQ(SliderAt("MusicSlider").value(), 1.0f);
    EXPECT_EQ(Effects().volume(), 1.0f);
}

TEST_F(AudioPanel, AudioManagerSetsAndStoresEachSliderMove) {
    Open(kStoredNow);
    host.log.Clear();
    SliderAt("SoundSlider").SetValue(0.25f);
    EXPECT_EQ(Effects().volume(), 0.25f);
    SliderAt("MusicSlider").SetValue(0.5f);
    EXPECT_EQ(Music().volume(), 0.5f);
    EXPECT_EQ(host.preferences.values,
              (std::map<std::string, float>{{"VolumeBGM", 0.5f}, {"VolumeSFX", 0.25f}}));
    // The log follows the order of the moves, the sound slider's line before the music slider's.
    EXPECT_EQ(host.log.Texts(), (std::vector<std::string>{"apakek3", "apakek2"}));
}

TEST_F(AudioPanel, AudioManagersGeneralOperationsSetAnyPlayerAndStoreNothing) {
    Open(kStoredNow);
    auto* settings = host.Get<AudioManager>("Canvas/Settings");
    // Set without notifying, because the slider's own handler would set the music to 0.7 and store
    // it, and the preference check at the end would fail.
    SliderAt("MusicSlider").SetValueWithoutNotify(0.7f);
    // The pair is crossed, the music slider with the effects player, so the result can only come
    // from the arguments and not from the component's own fields.
    settings->ChangedVolume(&SliderAt("MusicSlider"), &Effects());
    EXPECT_FLOAT_EQ(Effects().volume(), 0.7f);
    auto* toggle = host.Get<Toggle>("Canvas/SoundToggle");
    // The silent setter keeps the toggle's own coupling out, so the change in the music below
    // comes from ToggleVolume alone.
    toggle->SetIsOnWithoutNotify(false);
    settings->ToggleVolume(toggle, &Music());
    EXPECT_EQ(Music().volume(), 0.0f);
    toggle->SetIsOnWithoutNotify(true);
    settings->ToggleVolume(toggle, &Music());
    EXPECT_EQ(Music().volume(), 1.0f);
    EXPECT_EQ(SliderAt("MusicSlider").value(), 0.7f) << "the slider is only read";
    EXPECT_EQ(host.preferences.values,
              (std::map<std::string, float>{{"VolumeBGM", 0.4f}, {"VolumeSFX", 0.25f}}));
}

// ---- AnotherAudioManager: stores on request, reloads after a delay

TEST_F(AudioPanel, AnotherAudioManagerFindsTheMusicByNameAndBringsBackTheStoredVolumes) {
    host.AddScreenFile("Settings", std::string(KIVO_SOURCE_DIR) + "/tests/settings/" + kStoredOnRequest);
    host.Open("Settings");
    host.Step();
    // Compared by address, so another player that happens to have the same volume would not pass.
    EXPECT_EQ(host.Get<AnotherAudioManager>("Canvas/Settings")->BGM.get(), &Music());
    EXPECT_EQ(SliderAt("MusicSlider").value(), 0.4f);
    EXPECT_EQ(SliderAt("SoundSlider").value(), 0.25f);
    EXPECT_EQ(Music().volume(), 0.4f);
    EXPECT_EQ(Effects().volume(), 0.25f);
    EXPECT_EQ(Music().playCount(), 0) << "this component does not start the music";
}

// Only the volumes are stored: a toggle comes back as its volume shows it, whatever it read before.
TEST_F(AudioPanel, AnotherAudioManagersLoadShowsEachToggleByItsStoredVolume) {
    struct Case {
        float stored;
        // The state forced on both toggles before the load runs, so that the expected state cannot
        // simply be left over from the layout.
        bool toggleBefore;
        bool on;
    };
    host.AddScreenFile("Settings", std::string(KIVO_SOURCE_DIR) + "/tests/settings/" + kStoredOnRequest);
    // Zero has to come back as off and a volume above zero as on. For example, 0.6 with the toggle
    // forced off must end with the toggle on, the handle free and the slider at 0.6.
    for (const Case& c : {Case{0.0f, true, false}, Case{0.0f, false, false}, Case{0.6f, false, true},
                          Case{1.0f, true, true}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // The screen opened again: a restart of the panel with these stored values.
        host.preferences.values = {{"VolumeBGM", c.stored}, {"VolumeSFX", c.stored}};
        host.Open("Settings");
        // This has to sit between Open and Step: the load runs in the step and must override these
        // states. They are set silently, as the coupling would otherwise move sliders and players
        // itself.
        for (const char* toggle : {"Canvas/MusicToggle", "Canvas/SoundToggle"})
            host.Get<Toggle>(toggle)->SetIsOnWithoutNotify(c.toggleBefore);
        host.Step();
        for (const char* name : {"Music", "Sound"}) {
            const std::string at = std::string("Canvas/") + name;
            EXPECT_EQ(host.Get<Toggle>(at + "Toggle")->isOn(), c.on) << name;
            EXPECT_EQ(host.Get<TouchArea>(at + "Slider/Handle Slide Area")->raycastTarget, c.on) << name;
            EXPECT_EQ(host.Get<Slider>(at + "Slider")->value(), c.stored) << name;
        }
        EXPECT_EQ(host.preferences.values.at("VolumeSFX"), c.stored) << "a load stores nothing";
    }
    // The delayed reload too: sound switched off and not saved comes back with its toggle on.
    host.preferences.values = {{"VolumeBGM", 0.4f}, {"VolumeSFX", 0.25f}};
    host.Open("Settings");
    host.Step();
    // SetIsOn notifies, so the coupling silences the effects, while the preferences keep 0.25 for
    // the reload to bring back.
    host.Get<Toggle>("Canvas/SoundToggle")->SetIsOn(false);
    EXPECT_EQ(Effects().volume(), 0.0f);
    host.Get<AnotherAudioManager>("Canvas/Settings")->loadpengaturan();
    // loadpengaturan only starts the delayed reload, so the test has to run past the delay before
    // it reads the result.
    host.Run(1.0);
    EXPECT_EQ(Effects().volume(), 0.25f);
    EXPECT_TRUE(host.Get<Toggle>("Canvas/SoundToggle")->isOn());
    EXPECT_TRUE(Draggable("SoundSlider"));
}

TEST_F(AudioPanel, AnotherAudioManagerWithNothingStoredStartsAtFullVolume) {
    // Emptied before Open, since the load reads the preferences in the first step. The last check
    // shows that the default of 1.0 is used but not written back.
    host.preferences.values.clear();
    Open(kStoredOnRequest);
    EXPECT_EQ(SliderAt("MusicSlider").value(), 1.0f);
    EXPECT_EQ(SliderAt("SoundSlider").value(), 1.0f);
    EXPECT_EQ(Music().volume(), 1.0f);
    EXPECT_EQ(Effects().volume(), 1.0f);
    EXPECT_TRUE(host.preferences.values.empty());
}

TEST_F(AudioPanel, AnotherAudioManagersMovesAreHeardAndUndoneByTheReload0_6SecondsAndTwoFramesLater) {
    Open(kStoredOnRequest);
    SliderAt("SoundSlider").SetValue(0.9f);
    EXPECT_FLOAT_EQ(Effects().volume(), 0.9f);
    EXPECT_EQ(host.preferences.values.at("VolumeSFX"), 0.25f);

    // Twelve steps make up the 0.6 s, so a frame here is 0.05 s. After step 12 the slider must
    // still read 0.9, and step 13 brings back the stored 0.25; a different frame time would shift
    // both checks.
    host.Get<AnotherAudioManager>("Canvas/Settings")->loadpengaturan();
    host.Step(12);  // 0.6 s: the wait is over, then the end of this frame
    EXPECT_FLOAT_EQ(SliderAt("SoundSlider").value(), 0.9f);
    host.Step();  // the end of the next frame
    EXPECT_EQ(SliderAt("SoundSlider").value(), 0.25f);
    EXPECT_EQ(Effects().volume(), 0.25f);
}

TEST_F(AudioPanel, AnotherAudioManagerStoresBothSlidersOnSaveVolumeAndTheReloadKeepsThem) {
    Open(kStoredOnRequest);
    auto* settings = host.Get<AnotherAudioManager>("Canvas/Settings");
    SliderAt("MusicSlider").SetValue(0.75f);
    SliderAt("SoundSlider").SetValue(0.5f);
    EXPECT_EQ(Music().volume(), 0.75f);
    settings->SaveVolume();
    EXPECT_EQ(host.preferences.values,
              (std::map<std::string, float>{{"VolumeBGM", 0.75f}, {"VolumeSFX", 0.5f}}));
    // A move after the save, left unsaved on purpose: the reload must return to the saved 0.75 and
    // not to the slider's last position of 0.1.
    SliderAt("MusicSlider").SetValue(0.1f);
    settings->loadpengaturan();
    host.Run(1.0);
    EXPECT_EQ(SliderAt("MusicSlider").value(), 0.75f);
    EXPECT_EQ(Music().volume(), 0.75f);
}

}  // namespace
}  // namespace kivo::testing
