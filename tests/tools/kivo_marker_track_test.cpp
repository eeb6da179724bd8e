// kivo-marker track: the live tracker over frame files in order, one line per reported print and frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "platform/print_tracker/shipped_prints.h"
#include "platform/print_tracker/synthetic_views.h"
#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

using namespace kivo::vision::testing;

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

ToolRun RunTool(const std::string& arguments) {
    ToolRun run;
    FILE* pipe = popen((std::string(KIVO_MARKER_TOOL) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(MarkerTool, TrackReportsThePrintFrameByFrameWithItsCorners) {
    TempFolder folder;
    const std::string markers = std::string(KIVO_GENERATED_CONTENT_DIR) + "/markers";
    const cv::Mat& print = Prints().pictures[12];
    // Three frames of the table alone, then five of the print sliding right by 4 pixels a frame.
    std::string frames;
    std::vector<cv::Matx33d> views;
    const cv::Matx33d h = ViewOfPrint(print.size(), {640, 480}, 0.2, 25, 30, 10, {-0.1, 0});
    for (int f = 0; f < 8; ++f) {
        const cv::Matx33d moved = cv::Matx33d(1, 0, 4.0 * f, 0, 1, 0, 0, 0, 1) * h;
        cv::Mat frame = f < 3 ? ClutteredTable(4) : FrameShowing({{&print, moved}}, 4);
        ApplyLook(frame, {0.4, 2, 1}, std::uint64_t(f));
        const std::string path = folder / ("frame" + std::to_string(f) + ".png");
        ASSERT_TRUE(cv::imwrite(path, frame));
        frames += " " + path;
        views.push_back(moved);
    }
    const ToolRun run = RunTool("track " + markers + frames);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::istringstream lines(run.out);
    std::string line;
    std::vector<int> reported;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int index = -1;
        std::string name;
        std::array<cv::Point2f, 4> corners;
        words >> index >> name;
        for (cv::Point2f& c : corners) words >> c.x >> c.y;
        ASSERT_FALSE(words.fail()) << line;
        EXPECT_EQ(name, Prints().data[12].name) << line;
        ASSERT_GE(index, 3) << "nothing is reported before the print comes: " << line;
        // The output's origin is the picture's corner: the true corners are half a pixel on.
        const std::array<cv::Point2f, 4> truth = TrueCorners(print.size(), views[std::size_t(index)]);
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_LT(cv::norm(corners[c] - (truth[c] + cv::Point2f(0.5f, 0.5f))), 2.0) << line;
        reported.push_back(index);
    }
    // Reported from the frame it comes in, then every frame.
    EXPECT_EQ(reported, (std::vector<int>{3, 4, 5, 6, 7}));

    // Nothing to report, and a frame that is not a picture.
    EXPECT_EQ(RunTool("track " + markers + " " + (folder / "frame0.png")).exitCode, 1);
    {
        FILE* junk = std::fopen((folder / "junk.png").c_str(), "w");
        ASSERT_TRUE(junk);
        std::fputs("not a picture", junk);
        std::fclose(junk);
    }
    EXPECT_EQ(RunTool("track " + markers + " " + (folder / "junk.png")).exitCode, 2);
    EXPECT_EQ(RunTool("track " + folder.path() + " " + (folder / "frame0.png")).exitCode, 2)
        << "a folder without recognition data";
    EXPECT_EQ(RunTool("track " + markers).exitCode, 2) << "no frames";
}

}  // namespace
}  // namespace kivo::vision
