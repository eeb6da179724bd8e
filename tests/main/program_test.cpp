// The program: shipped layouts, start-up refusal on broken layouts or assets, the headless run, screenshots
// and the display modes.
#include "main/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "host/layout.h"
#include "host/layout_document.h"
#include "photo/png_decode.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

TEST(ShippedLayouts, EveryScreenLoadsWithEveryNameItUses) {
    FolderScreenSource screens(std::string(KIVO_GENERATED_CONTENT_DIR) + "/screens");
    auto names = screens.Names().value();
    EXPECT_EQ(names, (std::vector<std::string>{"KivoFotoFaceAR", "KivoFotoKarakter", "KivoMainMenu",
                                               "KivoScanMarker", "KivoScanTatoo"}));
    TestHost host;
    host.AddShippedScreens();
    for (const auto& name : names) {
        auto doc = screens.Find(name);
        ASSERT_TRUE(doc.ok()) << doc.message();
        auto built = BuildLayout(*host.scene, *doc);
        EXPECT_TRUE(built.ok()) << built.message();
    }
}

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kivo-program-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "content");
        fs::copy(fs::path(KIVO_GENERATED_CONTENT_DIR) / "screens", root / "content" / "screens");
        // The generated assets, shared read-only; a test that breaks one replaces its link by a copy.
        const fs::path generated = KIVO_GENERATED_CONTENT_DIR;
        for (const char* folder : {"sprites", "models", "sounds", "markers", "prints"})
            fs::create_directory_symlink(generated / folder, root / "content" / folder);
        fs::copy_file(generated / "manifest.json", root / "content" / "manifest.json");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // A first start takes the desktop's language: these runs see the screens' own.
        for (const char* locale : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(locale);
    }
    void TearDown() override { fs::remove_all(root); }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--content", (root / "content").string()});
        auto options = ParseArguments(args);
        EXPECT_TRUE(options.ok()) << options.message();
        return RunProgram(*options, out, err);
    }
    fs::path root;
    std::ostringstream out, err;
};

TEST_F(Program, TheSplashGivesWayToTheMainMenuAfter1_6Seconds) {
    ASSERT_EQ(Run({"--seconds", "2", "--fps", "10", "--frames"}), 0) << err.str();
    std::string text = out.str();
    EXPECT_NE(text.find("frame   16  t=1.600  KivoMainMenu  visible: SplashScreen\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("frame   17  t=1.700  KivoMainMenu  visible: MainMenu, Home\n"), std::string::npos)
        << text;
}

// A terminal is not flooded: the per-frame lines come only when asked for.
TEST_F(Program, PrintsALinePerFrameOnlyWithFrames) {
    ASSERT_EQ(Run({"--seconds", "0.5", "--fps", "10"}), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(Run({"--seconds", "0.5", "--fps", "10", "--frames"}), 0) << err.str();
    const std::string lines = out.str();
    EXPECT_EQ(lines.rfind("frame    1  t=0.100  KivoMainMenu", 0), 0u) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5) << lines;
}

TEST_F(Program, AMistypedScreenNameIsRefusedWithTheFiveScreens) {
    EXPECT_EQ(Run({"--screen", "KivoMainMenuu", "--seconds", "0.1"}), 1);
    EXPECT_EQ(err.str(),
              "kivo: --screen: no screen 'KivoMainMenuu'; the screens are KivoFotoFaceAR, KivoFotoKarakter, "
              "KivoMainMenu, KivoScanMarker, KivoScanTatoo\n");
}

// Preferences live in the configuration folder: an earlier version's file in the data folder moves there
// whole at the first start, and what it held still counts (the stored language is not the locale's).
TEST_F(Program, MovesTheDataFoldersPreferencesToTheConfigurationFolderOnce) {
    const std::string earlier = "{\n  \"InterfaceLanguage\": 0.0,\n  \"VolumeBGM\": 0.25\n}\n";
    fs::create_directories(root / "data" / "kivo");
    std::ofstream(root / "data" / "kivo" / "preferences.json") << earlier;
    setenv("LANG", "en_US.UTF-8", 1);
    ASSERT_EQ(Run({"--seconds", "0.1"}), 0) << err.str();
    unsetenv("LANG");
    EXPECT_FALSE(fs::exists(root / "data" / "kivo" / "preferences.json"));
    std::ifstream in(root / "config" / "kivo" / "preferences.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
}

// With LANG=en_US.UTF-8 and no --language, the first start is in English, and that choice is kept.
TEST_F(Program, TheFirstStartTakesTheLanguageOfLang) {
    setenv("LANG", "en_US.UTF-8", 1);
    ASSERT_EQ(Run({"--seconds", "0.1"}), 0) << err.str();
    unsetenv("LANG");
    std::ifstream in(root / "config" / "kivo" / "preferences.json");
    const std::string stored(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(stored.find("\"InterfaceLanguage\": 1.0"), std::string::npos) << stored;
}

TEST_F(Program, RefusesToStartWithABrokenShippedLayoutAndSaysWhy) {
    // The JSON itself is valid; only the path it refers to does not exist. The run would open
    // KivoMainMenu, so the refusal also shows that layouts are checked before their screen is
    // opened.
    std::ofstream(root / "content" / "screens" / "KivoScanTatoo.json")
        << R"({"nodes":[{"name":"Canvas","components":[{"type":"ManagerScene","Interval":"Canvas/Missing"}]}]})";
    EXPECT_EQ(Run({"--seconds", "1"}), 1);
    EXPECT_NE(err.str().find(
                  "KivoScanTatoo.json: node 'Canvas': component 'ManagerScene': field 'Interval': no node "
                  "at path 'Canvas/Missing'"),
              std::string::npos)
        << err.str();
    // No frame line was written, so the refusal came before the first frame.
    EXPECT_TRUE(out.str().empty());
}

// One way to break the screens folder: apply damages a fresh copy, and reason is the part of the
// error text that must then appear. The name only labels a failure.
struct ContentFault {
    const char* name;
    std::function<void(const fs::path& screens)> apply;
    const char* reason;
};

TEST_F(Program, RefusesToStartWithoutItsScreensAndSaysWhy) {
    const ContentFault faults[] = {
        {"a screen other than the first is missing",
         [](const fs::path& screens) { fs::remove(screens / "KivoFotoFaceAR.json"); },
         "no layout of the screen KivoFotoFaceAR in "},
        {"the screens folder cannot be read",
         [](const fs::path& screens) {
             fs::remove_all(screens);
             std::ofstream(screens) << "not a folder";
         },
         "cannot read the screens folder "},
        {"a button changes to a screen that does not exist",
         [](const fs::path& screens) {
             std::ifstream in(screens / "KivoFotoKarakter.json");
             std::string text((std::istreambuf_iterator<char>(in)), {});
             const std::size_t at = text.find("\"KivoMainMenu\"", text.find("\"PindahScene\""));
             ASSERT_NE(at, std::string::npos);
             text.insert(at + 13, "x");
             std::ofstream(screens / "KivoFotoKarakter.json") << text;
         },
         "': component 'Button': field 'onClick[1]': no screen named 'KivoMainMenux'"},
    };
    for (const ContentFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(root / "content" / "screens");
        fs::copy(fs::path(KIVO_GENERATED_CONTENT_DIR) / "screens", root / "content" / "screens");
        fault.apply(root / "content" / "screens");
        err.str("");
        EXPECT_EQ(Run({"--seconds", "1"}), 1);
        EXPECT_NE(err.str().find(fault.reason), std::string::npos) << err.str();
    }
}

TEST_F(Program, ScreenshotsAreWrittenEachSecondOfProgramTimeAndAtTheEnd) {
    const fs::path shots = root / "shots";
    // 2.2 s at 10 frames a second passes the 1 s and 2 s marks once each, which gives two timed
    // pictures, and the end of the run adds the third.
    ASSERT_EQ(Run({"--seconds", "2.2", "--fps", "10", "--size", "216x384", "--screenshot", shots.string()}),
              0)
        << err.str();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shots)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"end-KivoMainMenu.png", "t0001s-KivoMainMenu.png",
                                               "t0002s-KivoMainMenu.png"}));
    std::ifstream file(shots / "end-KivoMainMenu.png", std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Image shown = DecodePng(bytes);
    // The size checks are ASSERTs because the pixel sampled below must lie inside the picture.
    ASSERT_EQ(shown.width, 216);
    ASSERT_EQ(shown.height, 384);
    // The main menu is drawn: its background is not the black of an empty frame.
    EXPECT_GT(int(shown.At(5, 5)[0]) + shown.At(5, 5)[1] + shown.At(5, 5)[2], 300);
}

TEST_F(Program, MakesItsDataAndCacheFoldersSoAPhotoFileHasSomewhereToGo) {
    // SetUp only names the data and cache folders in the environment and does not create them, so
    // finding them afterwards shows that the run did.
    ASSERT_EQ(Run({"--seconds", "0.1"}), 0) << err.str();
    EXPECT_TRUE(fs::is_directory(root / "data" / "kivo"));
    EXPECT_TRUE(fs::is_directory(root / "cache" / "kivo"));
}

TEST_F(Program, AWindowWithoutADisplayIsRefusedWithTheReason) {
    const char* display = std::getenv("DISPLAY");
    // The value is copied before unsetenv, after which the pointer from getenv may no longer be
    // valid.
    const std::string kept = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Run would put --headless in front, so this test builds its own arguments.
    std::vector<std::string> args{"--content", (root / "content").string(), "--window", "--seconds", "1"};
    auto options = ParseArguments(args);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(RunProgram(*options, out, err), 1);
    if (!kept.empty()) setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_NE(err.str().find("kivo: window:"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
}

// A content folder with asset files missing or damaged: one line naming each file, and no start.
TEST_F(Program, RefusesToStartWithAMissingOrDamagedAssetFileAndNamesIt) {
    const fs::path content = root / "content";
    // This removes only the link. The models are then copied into a real folder, so the damage
    // done below stays out of the shared generated assets.
    fs::remove(content / "models");
    fs::copy(fs::path(KIVO_GENERATED_CONTENT_DIR) / "models", content / "models");
    fs::remove(content / "models" / "Zephra_3.glb");
    // The text begins with the four letters that open a binary glTF file, but no valid header
    // follows.
    std::ofstream(content / "models" / "Brann.glb") << "glTF but not really";
    EXPECT_EQ(Run({"--seconds", "1"}), 1);
    const std::string text = err.str();
    EXPECT_NE(text.find("kivo: " + (content / "models" / "Zephra_3.glb").string() + ": missing\n"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("kivo: " + (content / "models" / "Brann.glb").string() + ": not a readable glTF model"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("kivo: broken content, not starting\n"), std::string::npos) << text;
    // Three line ends: the missing model, the damaged model and the refusal. Checking therefore
    // goes on after the first broken file.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << "one line per broken file, then the refusal";
    EXPECT_TRUE(out.str().empty());
}

// The face screen headless with the face demo feed: each frame's line says the face is tracked; without a
// landmark model face mode is idle and the program runs on.
TEST_F(Program, TheFaceScreenTracksTheDemoFeedsFaceEveryFrame) {
    fs::copy(fs::path(KIVO_CONTENT_DIR) / "faces", root / "content" / "faces");
    ASSERT_EQ(Run({"--screen", "KivoFotoFaceAR", "--face-camera", "demo", "--seconds", "1", "--frames"}), 0)
        << err.str();
    std::istringstream lines(out.str());
    int tracked = 0, frames = 0;
    for (std::string line; std::getline(lines, line); ++frames)
        tracked += line.find("  face tracked (") != std::string::npos;
    EXPECT_EQ(frames, 30);
    // The screen's face components launch the tracker in the first frame; the camera's first frame is
    // tracked on the tracker's worker during the next and taken in the one after.
    EXPECT_EQ(tracked, 28) << out.str();

    out.str("");
    ASSERT_EQ(Run({"--screen", "KivoFotoFaceAR", "--face-model", (root / "none.dat").string(), "--seconds",
                   "0.1", "--frames"}),
              0);
    EXPECT_NE(out.str().find("frame    3  t=0.100  KivoFotoFaceAR  visible: (none)  face idle "
                             "(no landmark model)\n"),
              std::string::npos)
        << out.str();
}

// The card scanner headless on the demo feed: the cards that slide into view are revealed and saved, in
// the demo collection and never in the real one.
TEST_F(Program, TheCardScreenRevealsTheCardsOfTheDemoFeedAndSavesThemInTheDemoCollection) {
    // With frame lines each frame takes the tracking of the frame before, as on every run, so the reveals do
    // not depend on how fast the machine tracks.
    ASSERT_EQ(
        Run({"--screen", "KivoScanMarker", "--camera", "demo", "--seconds", "9", "--fps", "15", "--frames"}),
        0)
        << err.str();
    EXPECT_FALSE(fs::exists(root / "data" / "kivo" / "save.dat"));
    std::ifstream in(root / "data" / "kivo" / "demo-save.dat", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The feed shows a new card every 4 s: two or three reveals in 9 s, each name saved once.
    std::size_t cards = 0;
    for (std::size_t at = saved.find("Kartu_"); at != std::string::npos; at = saved.find("Kartu_", at + 1))
        ++cards;
    EXPECT_GE(cards, 2u) << saved;
    EXPECT_EQ(saved.find("Tattoo_"), std::string::npos);
}

TEST(ProgramArguments, AreCheckedWithAReason) {
    EXPECT_EQ(ParseArguments({"--size", "1080"}).message(),
              "--size needs WIDTHxHEIGHT in pixels, got '1080'");
    EXPECT_EQ(ParseArguments({"--size", "0x10"}).message(),
              "--size needs WIDTHxHEIGHT in pixels, got '0x10'");
    EXPECT_EQ(ParseArguments({"--size", "540x960"})->height, 960);
    EXPECT_EQ(ParseArguments({"--headless"})->display, DisplayMode::Headless);
    EXPECT_EQ(ParseArguments({"--seconds", "x"}).message(),
              "--seconds needs a positive number up to 86400, got 'x'");
    for (const char* seconds : {"inf", "nan", "-1", "0", "1e300", "86401", "3s"})
        EXPECT_FALSE(ParseArguments({"--seconds", seconds}).ok()) << seconds;
    for (const char* fps : {"0", "1.5", "1001", "1e10", "-30", "nan"})
        EXPECT_FALSE(ParseArguments({"--fps", fps}).ok()) << fps;
    EXPECT_EQ(ParseArguments({"--seconds", "0.5", "--fps", "60"})->fps, 60);
    EXPECT_EQ(ParseArguments({"--samples", "3"}).message(), "--samples needs 1, 2, 4 or 8, got '3'");
    EXPECT_EQ(ParseArguments({"--samples", "4"})->samples, 4);
    EXPECT_EQ(ParseArguments({"--bogus"}).message(), "unknown argument '--bogus'");
    EXPECT_EQ(ParseArguments({"--screen"}).message(), "--screen needs a value");
    EXPECT_TRUE(ParseArguments({"--help"})->help);
    EXPECT_TRUE(ParseArguments({"--version"})->version);
    EXPECT_TRUE(ParseArguments({"--frames"})->frames);
    EXPECT_FALSE(ParseArguments({})->frames);
    EXPECT_EQ(ParseArguments({})->verbosity, Verbosity::Normal);
    EXPECT_EQ(ParseArguments({"--quiet"})->verbosity, Verbosity::Quiet);
    EXPECT_EQ(ParseArguments({"--verbose"})->verbosity, Verbosity::Verbose);
    EXPECT_EQ(ParseArguments({"--face-camera"}).message(), "--face-camera needs a value");
    auto cameras =
        ParseArguments({"--camera", "v4l2:/dev/video2", "--face-camera", "demo", "--face-model", "m.dat"});
    ASSERT_TRUE(cameras.ok());
    EXPECT_EQ(cameras->camera, "v4l2:/dev/video2");
    EXPECT_EQ(cameras->faceCamera, "demo");
    EXPECT_EQ(cameras->faceModel, "m.dat");
}

}  // namespace
}  // namespace kivo::testing
