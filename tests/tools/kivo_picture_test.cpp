// The kivo-picture tool as a program: a face sequence's frame count is checked before anything is read or
// written, a placed print lands where it is asked to on white paper, and a fake camera's video holds the
// pictures in turn, upright and in video-range colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST(KivoPicture, Y4mHoldsEachPictureForItsFramesUprightInVideoRange) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    TempFolder dir;
    // Red over blue, twice as wide as the video: covering it cuts the sides, never the rows.
    cv::Mat redOverBlue(16, 32, CV_8UC3, cv::Scalar(255, 0, 0));
    redOverBlue(cv::Rect(0, 0, 32, 8)).setTo(cv::Scalar(0, 0, 255));
    const cv::Mat white(4, 4, CV_8UC3, cv::Scalar(255, 255, 255));
    ASSERT_TRUE(cv::imwrite(dir / "a.png", redOverBlue));
    ASSERT_TRUE(cv::imwrite(dir / "b.png", white));
    const std::string out = dir / "fake.y4m";
    const ToolRun run = RunTool(
        kTool, "y4m '" + out + "' 16x16 2 '" + dir / "a.png" + "' '" + dir / "b.png" + "'", dir.path());
    ASSERT_EQ(run.exit, 0) << run.err;
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = "YUV4MPEG2 W16 H16 F30:1 Ip A1:1 C420\n";
    const std::size_t frame = 6 + 16 * 16 * 3 / 2;
    ASSERT_EQ(bytes.size(), header.size() + 4 * frame);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    const auto luma = [&](int index, int x, int y) {
        EXPECT_EQ(bytes.substr(header.size() + index * frame, 6), "FRAME\n") << index;
        return int(std::uint8_t(bytes[header.size() + index * frame + 6 + y * 16 + x]));
    };
    // BT.601 video range: red 82, blue 41, white 235.
    for (int index : {0, 1}) {
        EXPECT_NEAR(luma(index, 8, 2), 82, 2) << "frame " << index << " top";
        EXPECT_NEAR(luma(index, 8, 13), 41, 2) << "frame " << index << " bottom";
    }
    EXPECT_NEAR(luma(2, 8, 8), 235, 2);
    EXPECT_NEAR(luma(3, 0, 0), 235, 2);

    for (const std::string& bad :
         {"y4m '" + out + "' 15x16 2 '" + dir / "a.png" + "'",
          "y4m '" + out + "' 16x16 0 '" + dir / "a.png" + "'",
          "y4m '" + out + "' 16x16 2 '" + dir / "missing.png" + "'", "y4m '" + out + "' 16x16 2"}) {
        fs::remove(out);
        const ToolRun refused = RunTool(kTool, bad, dir.path());
        EXPECT_EQ(refused.exit, 2) << bad;
        EXPECT_FALSE(fs::exists(out)) << bad;
        EXPECT_FALSE(fs::exists(out + ".part")) << bad;
    }
}

}  // namespace
}  // namespace kivo::testing
