// The kivo-picture tool as a program: a face sequence's frame count is checked before anything is read or
// written, and a placed print lands where it is asked to on white paper.
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(KIVO_BINARY_DIR) / "tools" / "kivo-picture" / "kivo-picture";

TEST(KivoPicture, MouthOpenRefusesAFrameCountOutside2To1000AndWritesNothing) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    TempFolder dir;
    const std::string portrait = std::string(KIVO_SOURCE_DIR) + "/content/faces/astronaut.png";
    for (const std::string frames : {"100000", "1001", "1", "8x", "-3"}) {
        const ToolRun run =
            RunTool(kTool, "mouth-open '" + portrait + "' '" + dir / "sequence" + "' " + frames, dir.path());
        EXPECT_EQ(run.exit, 2) << frames;
        EXPECT_EQ(run.err,
                  "kivo-picture: FRAMES must be a whole number from 2 to 1000, got '" + frames + "'\n");
        EXPECT_FALSE(fs::exists(dir / "sequence")) << frames;
    }
}

TEST(KivoPicture, PlacePutsThePrintWhereAskedOnWhitePaper) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    TempFolder dir;
    // A red print, 40 x 60, with a blue top half: the placed picture is upright.
    cv::Mat print(60, 40, CV_8UC3, cv::Scalar(0, 0, 255));
    print(cv::Rect(0, 0, 40, 30)).setTo(cv::Scalar(255, 0, 0));
    ASSERT_TRUE(cv::imwrite(dir / "print.png", print));
    const std::string out = dir / "camera.png";
    const ToolRun placed =
        RunTool(kTool, "place '" + dir / "print.png" + "' '" + out + "' 320x240 100 80 80", dir.path());
    ASSERT_EQ(placed.exit, 0) << placed.err;
    // 80 wide, so 120 tall: x 60 to 140, y 20 to 140 from the bottom.
    struct Point {
        int x, y;
        const char* colour;
    };
    for (const Point p : {Point{100, 50, "FF0000"}, Point{100, 110, "0000FF"}, Point{200, 80, "F6F6F4"},
                          Point{100, 160, "F6F6F4"}, Point{50, 80, "F6F6F4"}}) {
        const ToolRun seen = RunTool(
            kTool,
            "colour '" + out + "' " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + p.colour + " 8",
            dir.path());
        EXPECT_EQ(seen.exit, 0) << p.x << " " << p.y << ": " << seen.out << seen.err;
    }
    for (const std::string size : {"320", "8x240", "320x0", "99999x240"}) {
        const ToolRun bad = RunTool(
            kTool, "place '" + dir / "print.png" + "' '" + dir / "bad.png" + "' " + size + " 100 80 80",
            dir.path());
        EXPECT_EQ(bad.exit, 2) << size;
        EXPECT_FALSE(fs::exists(dir / "bad.png")) << size;
    }
}

}  // namespace
}  // namespace kivo::testing
