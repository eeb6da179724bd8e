// The kivo-marker tool as a program: the file it builds replaces its target whole without following a
// link planted beside it, and what is no picture file (a pipe, a device) is refused without waiting on it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "platform/print_tracker/recognition_data.h"
#include "platform/print_tracker/synthetic_views.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(KIVO_BINARY_DIR) / "tools" / "kivo-marker" / "kivo-marker";

// Runs the tool under timeout(1), so that a tool waiting on a pipe fails the test (exit 124) instead of
// holding it.
ToolRun Marker(const std::string& args, const TempFolder& dir) {
    return RunTool("timeout", "60 " + kTool.string() + " " + args, dir.path());
}

TEST(KivoMarker, BuildReplacesTheOutputWholeAndLeavesALinkPlantedAtTheOldTemporaryName) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    TempFolder dir;
    ASSERT_TRUE(cv::imwrite(dir / "print.png", vision::testing::SyntheticPrint(3)));
    const std::string out = dir / "Kartu_Zephra_1.kvrd", victim = dir / "victim";
    std::ofstream(victim) << "not to be written";
    // The name the tool once wrote through and then renamed into place.
    fs::create_symlink(victim, out + ".part");

    const ToolRun run = Marker(
        "build " + Quoted(dir / "print.png") + " --name Kartu_Zephra_1 --width 0.063 -o " + Quoted(out), dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Slurp(victim), "not to be written");
    EXPECT_TRUE(fs::is_symlink(out + ".part"));
    EXPECT_EQ(fs::read_symlink(out + ".part"), victim);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
    Result<vision::RecognitionData> read = vision::ReadRecognitionDataFile(out);
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read->name, "Kartu_Zephra_1");
    EXPECT_EQ(read->widthMetres, 0.063f);
    const std::vector<std::uint8_t> bytes = vision::EncodeRecognitionData(*read);
    EXPECT_EQ(Slurp(out), std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kartu_Zephra_1.kvrd", "Kartu_Zephra_1.kvrd.part", "err",
                                               "out", "print.png", "victim"}))
        << "no temporary left behind";
}

TEST(KivoMarker, APipeOrADeviceIsRefusedAtOnce) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.kvrd").c_str(), 0600), 0);
    const std::string out = dir / "out.kvrd";
    const struct {
        std::string args;
        std::string error;
    } cases[] = {
        {"build " + Quoted(dir / "pipe.png") + " --name A --width 0.05 -o " + Quoted(out),
         "kivo-marker: cannot read " + dir / "pipe.png" + ": not a regular file (a pipe)\n"},
        {"build /dev/zero --name A --width 0.05 -o " + Quoted(out),
         "kivo-marker: cannot read /dev/zero: not a regular file (a device)\n"},
        {"score " + Quoted(dir / "pipe.png"),
         "kivo-marker: cannot read " + dir / "pipe.png" + ": not a regular file (a pipe)\n"},
        {"score " + Quoted(dir / "pipe.kvrd"),
         "kivo-marker: cannot read " + dir / "pipe.kvrd" + ": not a regular file (a pipe)\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Marker(c.args, dir);
        EXPECT_EQ(run.exit, 2) << c.args << (run.exit == 124 ? ": still waiting after 60 s" : "");
        EXPECT_EQ(run.err, c.error) << c.args;
    }
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace kivo::testing
