// The kivo-face tool as a program: one line per face with its box and thirty points, the drawn picture,
// and its exit status for a face, no face and bad input.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(KIVO_BINARY_DIR) / "tools" / "kivo-face" / "kivo-face";

TEST(KivoFace, PrintsThePortraitsFaceWithItsBoxAndThirtyPointsAndDrawsThem) {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    TempFolder dir;
    const ToolRun run = RunTool(
        kTool, "--draw " + Quoted(dir / "drawn.png") + " " + Quoted(TestDataPath("faces/astronaut.png")),
        dir.path());
    EXPECT_EQ(run.exit, 0) << run.err;
    std::istringstream line(run.out);
    std::vector<double> numbers;
    for (double n; line >> n;) numbers.push_back(n);
    ASSERT_EQ(numbers.size(), 64u) << "one face: x y w h and sixty numbers\n" << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    // The box on the face (about x 180–265, y 85–170), the nose tip (point 16) inside it, rows down.
    const double x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
    EXPECT_NEAR(x + w / 2, 222, 15);
    EXPECT_NEAR(y + h / 2, 128, 20);
    const double noseX = numbers[4 + 2 * 16], noseY = numbers[4 + 2 * 16 + 1];
    EXPECT_TRUE(noseX > x && noseX < x + w && noseY > y && noseY < y + h) << noseX << " " << noseY;
    EXPECT_LT(numbers[4 + 2 * 18 + 1], noseY) << "eyes above the nose, rows counted from the top";
    EXPECT_GT(fs::file_size(dir / "drawn.png"), 1000u);
}

// Two faces 36 and 42 pixels wide, below the detector's 80, in a 600-pixel photo: found with --small,
// which enlarges the picture, and not without it.
TEST(KivoFace, SmallFindsFacesDownTo36Pixels) {
    TempFolder dir;
    const cv::Mat portrait = cv::imread(TestDataPath("faces/astronaut.png"), cv::IMREAD_COLOR);
    ASSERT_FALSE(portrait.empty());
    cv::Mat group(380, 600, CV_8UC3, cv::Scalar(90, 110, 130));
    for (const auto& [faceWidth, x] : {std::pair{36, 40}, std::pair{42, 340}}) {
        cv::Mat small;
        const double scale = faceWidth / 88.0;  // the portrait's face is 88 pixels wide
        cv::resize(portrait, small, cv::Size(), scale, scale, cv::INTER_AREA);
        small.copyTo(group(cv::Rect(x, 100, small.cols, small.rows)));
    }
    ASSERT_TRUE(cv::imwrite(dir / "group.png", group));
    const auto faces = [](const ToolRun& run) { return std::count(run.out.begin(), run.out.end(), '\n'); };
    const ToolRun plain = RunTool(kTool, Quoted(dir / "group.png"), dir.path());
    EXPECT_EQ(plain.exit, 1) << plain.out << plain.err;
    const ToolRun enlarged = RunTool(kTool, "--small " + Quoted(dir / "group.png"), dir.path());
    EXPECT_EQ(enlarged.exit, 0) << enlarged.err;
    EXPECT_EQ(faces(enlarged), 2) << enlarged.out;
}

TEST(KivoFace, ExitsOneWithoutAFaceAndTwoOnBadInput) {
    TempFolder dir;
    const struct {
        std::string args;
        int exit;
        std::string error;
    } cases[] = {
        {Quoted(TestDataPath("photos/coffee.png")), 1, ""},
        {Quoted(dir / "missing.png"), 2, "not a picture that decodes"},
        {"--face-model " + Quoted(dir / "none.dat") + " " + Quoted(TestDataPath("photos/coffee.png")), 2,
         "no such file"},
        {"", 2, "no picture given"},
        {"--bogus x.png", 2, "unknown option --bogus"},
        {"compact-model " + Quoted(dir / "none.dat"), 2, "compact-model needs the full model and the output"},
        {"compact-model " + Quoted(dir / "none.dat") + " " + Quoted(dir / "out.kflm"), 2, "cannot be read"},
        {"compact-model " + Quoted(TestDataPath("photos/coffee.png")) + " " + Quoted(dir / "out.kflm"), 2,
         "not a landmark model"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(kTool, c.args, dir.path());
        EXPECT_EQ(run.exit, c.exit) << c.args << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << c.args;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.args << "\n" << run.err;
    }
}

}  // namespace
}  // namespace kivo::testing
