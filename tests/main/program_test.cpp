// The program: shipped layouts, start-up refusal on broken content, and the headless run.
#include "main/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/layout.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

TEST(ShippedLayouts, EveryScreenLoadsWithEveryNameItUses) {
    FolderScreenSource screens(std::string(KIVO_CONTENT_DIR) + "/screens");
    auto names = screens.Names();
    EXPECT_EQ(names, (std::vector<std::string>{"KivoFotoFaceAR", "KivoFotoKarakter", "KivoMainMenu",
                                               "KivoScanMarker", "KivoScanTatoo"}));
    TestHost host;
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
        fs::copy(fs::path(KIVO_CONTENT_DIR) / "screens", root / "content" / "screens");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root); }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--content", (root / "content").string()});
        auto options = ParseArguments(args);
        EXPECT_TRUE(options.ok()) << options.message();
        return RunProgram(*options, out, err);
    }
    fs::path root;
    std::ostringstream out, err;
};

TEST_F(Program, TheSplashGivesWayToTheMainMenuAfter1_6Seconds) {
    ASSERT_EQ(Run({"--seconds", "2", "--fps", "10"}), 0) << err.str();
    std::string text = out.str();
    EXPECT_NE(text.find("frame   16  t=1.600  KivoMainMenu  visible: SplashScreen\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("frame   17  t=1.700  KivoMainMenu  visible: MainMenu, Home\n"), std::string::npos)
        << text;
}

TEST_F(Program, RefusesToStartWithABrokenShippedLayoutAndSaysWhy) {
    std::ofstream(root / "content" / "screens" / "KivoScanTatoo.json")
        << R"({"nodes":[{"name":"Canvas","components":[{"type":"ManagerScene","Interval":"Canvas/Missing"}]}]})";
    EXPECT_EQ(Run({"--seconds", "1"}), 1);
    EXPECT_NE(err.str().find(
                  "KivoScanTatoo.json: node 'Canvas': component 'ManagerScene': field 'Interval': no node "
                  "at path 'Canvas/Missing'"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(out.str().empty());
}

TEST_F(Program, TheCardScreenRevealsTheCardsOfTheDemoFeedAndSavesThem) {
    fs::copy(fs::path(KIVO_CONTENT_DIR) / "markers", root / "content" / "markers");
    ASSERT_EQ(Run({"--screen", "KivoScanMarker", "--camera", "demo", "--seconds", "9", "--fps", "15"}), 0)
        << err.str();
    std::ifstream in(root / "data" / "kivo" / "save.dat", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The feed shows a new card every 4 s: two or three reveals in 9 s, each name saved once.
    std::size_t cards = 0;
    for (std::size_t at = saved.find("Kartu_"); at != std::string::npos; at = saved.find("Kartu_", at + 1))
        ++cards;
    EXPECT_GE(cards, 2u) << saved;
    EXPECT_EQ(saved.find("Tattoo_"), std::string::npos);
}

TEST(ProgramArguments, AreCheckedWithAReason) {
    EXPECT_EQ(ParseArguments({"--seconds", "x"}).message(), "--seconds needs a positive number, got 'x'");
    EXPECT_EQ(ParseArguments({"--bogus"}).message(), "unknown argument '--bogus'");
    EXPECT_EQ(ParseArguments({"--screen"}).message(), "--screen needs a value");
    EXPECT_EQ(ParseArguments({"--camera"}).message(), "--camera needs a value");
    EXPECT_EQ(ParseArguments({"--camera", "v4l2:/dev/video2"})->camera, "v4l2:/dev/video2");
    EXPECT_TRUE(ParseArguments({"--help"})->help);
}

}  // namespace
}  // namespace kivo::testing
