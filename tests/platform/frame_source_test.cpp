// Camera sources: each source form delivers frames of one size on its own clock, and bad source names are
// named errors.
#include "platform/vision/frame_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

// Writes small pictures and a short clip into a temporary folder, opens them through
// OpenFrameSource and compares what Read hands back with what was written. The still, folder and
// video sources are each opened twice, with their prefix and as a bare path, and must behave the
// same both ways. Read is given a time step, so the expected frames follow from the steps and not
// from how fast the test runs. Flat greys let one number tell which frame arrived.
cv::Mat Flat(int width, int height, int grey) {
    // cv::Mat takes rows before columns, so the height goes first.
    return cv::Mat(height, width, CV_8UC3, cv::Scalar::all(grey));
}

// Reads channel 0 alone, which is enough because the pictures measured here have equal channels.
// Adding 0.5 rounds to the nearest: a mean of 49.6 gives 50.
int MeanGrey(const cv::Mat& bgr) {
    return int(cv::mean(bgr)[0] + 0.5);
}

// Returns null after recording the failure, so callers assert on the result before using it.
std::unique_ptr<FrameSource> Open(const std::string& sourceName) {
    auto source = OpenFrameSource(sourceName);
    EXPECT_TRUE(source.ok()) << source.message();
    return source ? std::move(*source) : nullptr;
}

TEST(FrameSource, StillDeliversThePictureEveryReadOnItsOwnClock) {
    TempFolder dir;
    cv::Mat picture = Flat(40, 30, 0);
    picture(cv::Rect(0, 0, 10, 30)).setTo(cv::Scalar(255, 0, 0));
    ASSERT_TRUE(cv::imwrite(dir / "card.png", picture));

    for (const std::string& sourceName : {"still:" + dir / "card.png", dir / "card.png"}) {
        auto source = Open(sourceName);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameSize(), cv::Size(40, 30));
        EXPECT_EQ(source->describe(), "still picture card.png");
        CameraFrame frame;
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(source->Read(frame, 0.25).ok());
            EXPECT_EQ(frame.sequence, std::uint64_t(i));
            EXPECT_DOUBLE_EQ(frame.seconds, 0.25 * (i - 1));
            // PNG is lossless, so the pixels must match exactly.
            EXPECT_EQ(cv::norm(frame.bgr, picture, cv::NORM_INF), 0);
        }
    }
}

TEST(FrameSource, FolderLoopsItsPicturesInNameOrderAtTheFirstPicturesSize) {
    TempFolder dir;
    // Written as b, a, c so that name order differs from the order of creation.
    ASSERT_TRUE(cv::imwrite(dir / "b.png", Flat(32, 24, 100)));
    ASSERT_TRUE(cv::imwrite(dir / "a.png", Flat(32, 24, 50)));
    ASSERT_TRUE(cv::imwrite(dir / "c.jpg", Flat(64, 48, 150)));  // another size: scaled to the first
    std::ofstream(dir / "notes.txt") << "not a picture";

    for (const std::string& sourceName : {"folder:" + dir.path(), dir.path()}) {
        auto source = Open(sourceName);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameSize(), cv::Size(32, 24));
        CameraFrame frame;
        // Five reads over three pictures: the fourth shows the wrap back to a.png.
        for (int expected : {50, 100, 150, 50, 100}) {
            ASSERT_TRUE(source->Read(frame, 1.0 / 30).ok());
            EXPECT_EQ(frame.bgr.size(), cv::Size(32, 24));
            EXPECT_NEAR(MeanGrey(frame.bgr), expected, 2) << "frame " << frame.sequence;
        }
    }
}

TEST(FrameSource, VideoPlaysAtItsOwnRateAndLoops) {
    TempFolder dir;
    const std::string path = dir / "clip.avi";
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, cv::Size(64, 48));
    if (!writer.isOpened()) GTEST_SKIP() << "this OpenCV build cannot write MJPG video, so no video to read";
    for (int i = 0; i < 5; ++i) writer.write(Flat(64, 48, 20 + 40 * i));
    // The file must be finished before a source opens it.
    writer.release();

    for (const std::string& sourceName : {"video:" + path, path}) {
        auto source = Open(sourceName);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameSize(), cv::Size(64, 48));
        CameraFrame frame;
        // Reads every 0.05 s at 10 frames a second: each frame twice, then the loop starts again.
        for (int expected : {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 1}) {
            ASSERT_TRUE(source->Read(frame, 0.05).ok());
            // Neighbouring frames are 40 greys apart, so a tolerance of 4 absorbs MJPG loss
            // without confusing them.
            EXPECT_NEAR(MeanGrey(frame.bgr), 20 + 40 * expected, 4) << "read " << frame.sequence;
        }
    }
}

TEST(FrameSource, BadSpecsAreErrorsThatNameTheSpecAndTheReason) {
    TempFolder dir;
    // Text under a picture's name: the file exists, so the failure has to come from decoding it.
    std::ofstream(dir / "broken.png") << "no picture inside";
    std::filesystem::create_directory(dir / "empty");
    const struct {
        std::string sourceName;
        std::string reason;
    } cases[] = {
        {"", "empty camera source"},
        {"demo", "demo feed"},
        {"still:", "needs a path"},
        {"still:" + dir / "missing.png", "no such file"},
        {"still:" + dir / "broken.png", "not a picture that decodes"},
        {"folder:" + dir / "empty", "no pictures in folder"},
        {"folder:" + dir / "missing", "no such folder"},
        {"video:" + dir / "broken.png", "not a video that decodes"},
        {"v4l2:/dev/video-none", "no such device"},
        {dir / "missing", "no such file, folder or device"},
        {dir / "broken.png", "neither a picture nor a video"},
    };
    for (const auto& c : cases) {
        auto source = OpenFrameSource(c.sourceName);
        ASSERT_FALSE(source.ok()) << c.sourceName;
        // The name is looked for with its quotes, so the empty name still has to appear, as ''.
        EXPECT_NE(source.message().find("'" + c.sourceName + "'"), std::string::npos) << source.message();
        EXPECT_NE(source.message().find(c.reason), std::string::npos) << source.message();
    }
}

}  // namespace
}  // namespace kivo::vision
