// The settings panel and the interface texts of the shipped screens: stored volumes through a whole visit
// of the settings panel and back, and each screen's language group.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/manager_scene.h"
#include "host/ui/audio_player.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"
#include "host/ui/touch_area.h"
#include "settings/choose_language.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Runs the shipped screens in a test host, in two halves. The first follows the volumes on their
// whole way: from the preferences to the players and sliders, through a drag and a toggle, back to
// the preferences when the panel is left, and into the screens opened next. The second opens a
// screen with its language number replaced and checks one label, the warning notes and the log.
// The music player sits under a root that outlives a screen change, while the effects players
// belong to their screens.
const std::string kScreens = std::string(KIVO_GENERATED_CONTENT_DIR) + "/screens/";
const std::string kSettings = "Canvas/MainMenu/Settings/";

class ShippedSettings : public ::testing::Test {
  protected:
    ShippedSettings() {
        // Set before the first step, because waits counted in steps depend on it: the 17 steps of
        // OpenMainMenu cover 1.7 s with this value.
        host.dt = 0.1f;
        host.AddShippedScreens();
    }
    void OpenMainMenu() {
        host.Open("KivoMainMenu");
        host.Step(17);  // past the splash
    }
    template <typename Widget = Button>
    void Press(const std::string& path) {
        Widget* widget = host.Get<Widget>(path);
        ASSERT_NE(widget, nullptr) << path;
        EXPECT_TRUE(widget->Press()) << path;
    }
    // Needs the main menu past its splash; the run after the press gives the panel time to open
    // before a test reads its sliders.
    void OpenSettings() {
        Press("Canvas/MainMenu/Home/SettingsButton");
        host.Run(1.2);
    }
    AudioPlayer& Music() const { return *host.Get<AudioPlayer>("AudioManager/BGM"); }
    // Exists on the main menu only. After a change to the scan screen a test has to look up that
    // screen's own player, while Music() keeps working.
    AudioPlayer& Effects() const { return *host.Get<AudioPlayer>("Canvas/Sounds/SFXButton"); }
    Slider& SliderAt(const std::string& name) const { return *host.Get<Slider>(kSettings + name); }
    TestHost host;
};

TEST_F(ShippedSettings, WithNothingStoredEverythingPlaysAtFullVolume) {
    OpenMainMenu();
    OpenSettings();
    EXPECT_EQ(SliderAt("MusicSlider").value(), 1.0f);
    EXPECT_EQ(SliderAt("SoundSlider").value(), 1.0f);
    EXPECT_EQ(Music().volume(), 1.0f);
    EXPECT_EQ(Effects().volume(), 1.0f);
    EXPECT_EQ(Music().playCount(), 1) << "the persistent root starts the music";
}

TEST_F(ShippedSettings, AVisitOfThePanelStoresItsVolumesOnTheWayOutAndTheNextScreensUseThem) {
    // Set before the menu opens, since the players are expected to have these volumes before the
    // settings panel has been visited.
    host.preferences.values = {{"VolumeBGM", 0.4f}, {"VolumeSFX", 0.25f}};
    OpenMainMenu();
    EXPECT_FLOAT_EQ(Music().volume(), 0.4f);
    EXPECT_FLOAT_EQ(Effects().volume(), 0.25f);
    OpenSettings();
    EXPECT_FLOAT_EQ(SliderAt("MusicSlider").value(), 0.4f);

    SliderAt("SoundSlider").SetValue(0.6f);  // the user drags
    EXPECT_FLOAT_EQ(Effects().volume(), 0.6f);
    Press<Toggle>(kSettings + "MusicToggle");
    EXPECT_EQ(Music().volume(), 0.0f);
    EXPECT_FALSE(host.Get<TouchArea>(kSettings + "MusicSlider/Handle Slide Area")->raycastTarget);
    EXPECT_FLOAT_EQ(host.preferences.values.at("VolumeSFX"), 0.25f) << "nothing is stored before leaving";

    // Leaving by this button is what stores. Music switched off is stored as volume 0 and the
    // sound as the dragged 0.6, where the drag alone had left 0.25 in the preferences.
    Press(kSettings + "BackButton");
    EXPECT_EQ(host.preferences.values,
              (std::map<std::string, float>{{"VolumeBGM", 0.0f}, {"VolumeSFX", 0.6f}}));

    host.Get<ManagerScene>("Canvas")->PindahScene("KivoScanMarker");
    host.Step(2);  // the change at the end of a frame, the start in the next
    EXPECT_FLOAT_EQ(host.Get<AudioPlayer>("Canvas/Sounds/SFXScan")->volume(), 0.6f);
    // Written straight to the preferences while the music is silent. No earlier step used 0.8, so
    // the check below passes only if the new menu loads it.
    host.preferences.values["VolumeBGM"] = 0.8f;
    host.Get<ManagerScene>("Canvas")->PindahScene("KivoMainMenu");
    host.Step(2);
    EXPECT_FLOAT_EQ(Music().volume(), 0.8f) << "the new menu finds the music of the persistent root";
    EXPECT_EQ(Music().playCount(), 1) << "the music is started once per run";
}

// ---- texts

std::string ShippedScreen(const std::string& screen, int language) {
    // A file that cannot be opened leaves the text empty, and the parse below then throws, so a
    // wrong screen name fails the test instead of giving an empty screen.
    std::ifstream in(kScreens + screen + ".json");
    std::stringstream text;
    text << in.rdbuf();
    auto layout = nlohmann::json::parse(text.str());
    // The loops go by reference, so the new number lands in the layout itself. Only a
    // ChooseLanguage component directly on the root Canvas is changed; one deeper in the tree
    // would keep its shipped language.
    for (auto& root : layout["nodes"])
        if (root["name"] == "Canvas")
            for (auto& c : root["components"])
                if (c["type"] == "ChooseLanguage") c["SelectedLanguage"] = language;
    return layout.dump();
}

struct ScreenText {
    const char* screen;
    int language;
    const char* label;
    const char* text;
    // Paths of notes that must be on or off after the start; both lists stay empty in cases that
    // check just the label.
    std::vector<const char*> shownNotes;
    std::vector<const char*> hiddenNotes;
};

void PrintTo(const ScreenText& c, std::ostream* os) {
    *os << c.screen << " in language " << c.language;
}

class ShippedTexts : public ::testing::TestWithParam<ScreenText> {};

TEST_P(ShippedTexts, EachScreenWritesItsOwnGroupAndShowsItsLanguagesNote) {
    const ScreenText& c = GetParam();
    TestHost host;
    host.AddShippedScreens();
    // Comes after AddShippedScreens, so that the edited layout takes the place of the shipped one
    // under the same name.
    host.AddScreen(c.screen, ShippedScreen(c.screen, c.language));
    host.Open(c.screen);
    host.Step();
    EXPECT_EQ(host.Get<Label>(c.label)->text, c.text);
    for (const char* n : c.shownNotes) EXPECT_TRUE(host.At(n)->activeSelf()) << n;
    for (const char* n : c.hiddenNotes) EXPECT_FALSE(host.At(n)->activeSelf()) << n;
    // An unassigned field of an applied group is logged as a warning, so an empty list here covers
    // the fields that the single label check does not look at.
    EXPECT_TRUE(host.log.Texts(LogLevel::Warning).empty()) << "every field of the screen's group is assigned";
    EXPECT_EQ(ChooseLanguage::instance.get(), host.Get<ChooseLanguage>("Canvas"));
}

// The cases pick from this by position: 0 is shown in language 0, 1 in language 1, and 2 in
// neither, so the order has to stay.
const std::vector<const char*> kNotes = {"Canvas/warning", "Canvas/warningMalay", "Canvas/warningThai"};

INSTANTIATE_TEST_SUITE_P(
    Screens, ShippedTexts,
    ::testing::Values(
        ScreenText{
            "KivoMainMenu", 1, "Canvas/MainMenu/Home/CollectionButton", "CARD/STICKER\nCOLLECTION", {}, {}},
        ScreenText{"KivoMainMenu", 0, "Canvas/MainMenu/Settings/MusicLabel", "MUSIK", {}, {}},
        ScreenText{"KivoMainMenu", 0, "Canvas/MainMenu/Home/ScanTattooButton/Label", "SCAN TATTOO", {}, {}},
        ScreenText{"KivoMainMenu", 1, "Canvas/MainMenu/Home/ScanTattooButton/Label", "SCAN STICKER", {}, {}},
        ScreenText{
            "KivoScanMarker", 0, "Canvas/ScanTitle", "SCAN KARTU", {kNotes[0]}, {kNotes[1], kNotes[2]}},
        ScreenText{"KivoScanMarker",
                   1,
                   "Canvas/ScanHint/Text",
                   "Ensure camera is focus to Card with sufficient lighting.",
                   {kNotes[1]},
                   {kNotes[0], kNotes[2]}},
        ScreenText{
            "KivoScanTatoo", 1, "Canvas/ScanTitle", "SCAN STICKER", {kNotes[1]}, {kNotes[0], kNotes[2]}},
        ScreenText{"KivoFotoKarakter",
                   1,
                   "Canvas/PopUpSave/Message",
                   "Are you sure you want to save your Picture to Gallery?",
                   {},
                   {}},
        ScreenText{"KivoFotoFaceAR", 1, "Canvas/PopUpShared/OKButton", "OK", {}, {}},
        ScreenText{"KivoFotoFaceAR", 1, "Canvas/warningPilihanTattoo", "SELECT STICKER LIST", {}, {}}));

}  // namespace
}  // namespace kivo::testing
