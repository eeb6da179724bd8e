// Camera sources: each source form delivers frames of one size on its own clock, bad source names are
// named errors, what is at a path is told by stat without waiting on a FIFO, and picture sizes out of range
// are refused before they are decoded; a platform's own form opens its names, with the same size check.
#include "platform/camera/frame_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "support/fixed_frame_source.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

cv::Mat Flat(int width, int height, int grey) {
    return cv::Mat(height, width, CV_8UC3, cv::Scalar::all(grey));
}

int MeanGrey(const cv::Mat& bgr) {
    return int(cv::mean(bgr)[0] + 0.5);
}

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
            EXPECT_EQ(cv::norm(frame.bgr, picture, cv::NORM_INF), 0);
        }
    }
}

TEST(FrameSource, FolderLoopsItsPicturesInNameOrderAtTheFirstPicturesSize) {
    TempFolder dir;
    ASSERT_TRUE(cv::imwrite(dir / "b.png", Flat(32, 24, 100)));
    ASSERT_TRUE(cv::imwrite(dir / "a.png", Flat(32, 24, 50)));
    ASSERT_TRUE(cv::imwrite(dir / "c.jpg", Flat(64, 48, 150)));  // another size: scaled to the first
    std::ofstream(dir / "notes.txt") << "not a picture";

    for (const std::string& sourceName : {"folder:" + dir.path(), dir.path()}) {
        auto source = Open(sourceName);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameSize(), cv::Size(32, 24));
        CameraFrame frame;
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
    writer.release();

    for (const std::string& sourceName : {"video:" + path, path}) {
        auto source = Open(sourceName);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frameSize(), cv::Size(64, 48));
        CameraFrame frame;
        // Reads every 0.05 s at 10 frames a second: each frame twice, then the loop starts again.
        for (int expected : {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 1}) {
            ASSERT_TRUE(source->Read(frame, 0.05).ok());
            EXPECT_NEAR(MeanGrey(frame.bgr), 20 + 40 * expected, 4) << "read " << frame.sequence;
        }
    }
}

// Opens a source on another thread. Should the open wait on a FIFO, it is let go by opening the FIFO's
// writing end (which ends the reader's wait) until it returns, and the open is reported as having waited:
// the test fails instead of hanging the suite.
struct WatchedOpen {
    Result<std::unique_ptr<FrameSource>> source;
    bool waited = false;
};
WatchedOpen OpenWatched(const std::string& sourceName, const std::string& fifo) {
    auto open = std::async(std::launch::async, [sourceName] { return OpenFrameSource(sourceName); });
    WatchedOpen watched{Result<std::unique_ptr<FrameSource>>::Error("not opened")};
    if (open.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        watched.waited = true;
        while (open.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
    }
    watched.source = open.get();
    return watched;
}

TEST(FrameSource, BadSpecsAreErrorsThatNameTheSpecAndTheReason) {
    TempFolder dir;
    std::ofstream(dir / "broken.png") << "no picture inside";
    ASSERT_TRUE(cv::imwrite(dir / "card.png", Flat(40, 30, 0)));
    std::filesystem::create_directory(dir / "empty");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "loop-b", dir / "loop-a");
    std::filesystem::create_symlink(dir / "loop-a", dir / "loop-b");
    const std::string fifo = dir / "fifo";
    const struct {
        std::string sourceName;
        std::string reason;
    } cases[] = {
        {"", "empty camera source"},
        {"demo", "demo feed"},
        {"still:", "needs a path"},
        {"still:" + dir / "missing.png", dir / "missing.png: missing"},
        {"still:" + dir / "broken.png", dir / "broken.png: not a picture that decodes"},
        {"folder:" + dir / "empty", "no pictures in the folder"},
        {"folder:" + dir / "missing", dir / "missing: missing"},
        {"video:" + dir / "broken.png", "not a video that decodes"},
        {"v4l2:/dev/video-none", "/dev/video-none: missing"},
        {dir / "missing", dir / "missing: missing"},
        {dir / "broken.png", "neither a picture nor a video"},
        // What is there is named, and nothing waits on a FIFO for a writer.
        {"still:" + fifo, fifo + ": not a regular file (it is a FIFO)"},
        {"video:" + fifo, fifo + ": not a regular file (it is a FIFO)"},
        {"folder:" + fifo, fifo + ": not a folder (it is a FIFO)"},
        {"v4l2:" + fifo, fifo + ": not a camera device (it is a FIFO)"},
        {fifo, fifo + ": not a regular file, folder or camera device (it is a FIFO)"},
        {"still:" + dir / "empty", dir / "empty: not a regular file (it is a folder)"},
        {"video:" + dir / "empty", dir / "empty: not a regular file (it is a folder)"},
        {"folder:" + dir / "card.png", dir / "card.png: not a folder (it is a regular file)"},
        {"v4l2:" + dir / "card.png", dir / "card.png: not a camera device (it is a regular file)"},
        {"v4l2:/dev/null", "/dev/null: not a camera"},
        {"still:" + dir / "card.png/inside.png", dir / "card.png/inside.png: missing"},
        // Anything else stat says is the system's reason.
        {"still:" + dir / "loop-a", dir / "loop-a: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        const WatchedOpen opened = OpenWatched(c.sourceName, fifo);
        EXPECT_FALSE(opened.waited) << c.sourceName << ": the open waited on the FIFO";
        ASSERT_FALSE(opened.source.ok()) << c.sourceName;
        const std::string& message = opened.source.message();
        EXPECT_NE(message.find("'" + c.sourceName + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

// Each form refuses a picture whose side is out of range with one message naming the file and its size,
// and a 20000 × 20000 PNG is refused on its header, before its 1.2 GB of pixels are asked for.
TEST(FrameSource, PicturesOutsideTheSizeRangeAreRefusedNamingTheirSize) {
    TempFolder dir;
    for (const auto& c : kivo::testing::kPictureSizeCases) {
        const std::string path = kivo::testing::WriteCasePicture(dir.path(), c);
        const std::string folder = dir / c.name;
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(path, folder + "/a.png");
        const std::string size =
            std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " pixels";
        for (const std::string& sourceName : {"still:" + path, path, "folder:" + folder}) {
            auto source = OpenFrameSource(sourceName);
            ASSERT_EQ(source.ok(), c.opens) << c.name << ", " << sourceName << ": " << source.message();
            if (c.opens) {
                EXPECT_EQ(source->get()->frameSize(), c.size) << sourceName;
                continue;
            }
            const std::string named = sourceName.starts_with("folder:") ? folder + "/a.png" : path;
            EXPECT_NE(source.message().find(named + ": " + size +
                                            "; a camera picture is 16 to 8192 pixels on a side"),
                      std::string::npos)
                << source.message();
        }
    }
}

// A folder's later picture is checked as it comes: the source stops with the file and its size.
TEST(FrameSource, AFolderStopsAtALaterPictureOutOfRange) {
    TempFolder dir;
    ASSERT_TRUE(cv::imwrite(dir / "a.png", Flat(32, 24, 50)));
    kivo::testing::WritePngHeader(dir / "b.png", 20000, 20000);
    auto source = Open("folder:" + dir.path());
    ASSERT_TRUE(source);
    CameraFrame frame;
    ASSERT_TRUE(source->Read(frame, 0));
    const Status second = source->Read(frame, 0);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.message(), "picture folder " + dir.path() + ": " + dir / "b.png" +
                                    ": 20000x20000 pixels; a camera picture is 16 to 8192 pixels on a side");
}

// A source whose Read throws (a decoder's fault, an allocation) fails with the exception's text on one line.
TEST(FrameSource, AReadThatThrowsIsAnErrorOnOneLine) {
    struct Throwing : FrameSource {
        Status Read(CameraFrame&, double) override {
            throw cv::Exception(cv::Error::StsAssert, "bad frame", "Read", "here.cpp", 1);
        }
        cv::Size frameSize() const override { return {640, 480}; }
        std::string describe() const override { return "throwing source"; }
    } source;
    CameraFrame frame;
    const Status read = ReadFrame(source, frame, 0);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.message().starts_with("throwing source: ")) << read.message();
    EXPECT_NE(read.message().find("bad frame"), std::string::npos) << read.message();
    EXPECT_EQ(read.message().find('\n'), std::string::npos) << read.message();
}

// A platform's form (the web page's cameras) opens the names with its prefix, given whole; their frames pass
// the same size check as every source's; other names open as before; a second form replaces the first.
TEST(FrameSource, APlatformsFormOpensItsNamesWithTheSizeCheck) {
    std::vector<std::string> asked;
    AddSourceForm("kivo-test:", [&](std::string_view name) {
        asked.emplace_back(name);
        return kivo::testing::FixedFrameSource::Open(Flat(name == "kivo-test:thin" ? 1 : 64, 48, 90));
    });
    auto source = OpenFrameSource("kivo-test:wide");
    ASSERT_TRUE(source.ok()) << source.message();
    CameraFrame frame;
    ASSERT_TRUE((*source)->Read(frame, 0).ok());
    EXPECT_EQ(frame.bgr.size(), cv::Size(64, 48));
    const auto thin = OpenFrameSource("kivo-test:thin");
    ASSERT_FALSE(thin.ok());
    EXPECT_NE(thin.message().find("1x48 pixels"), std::string::npos) << thin.message();
    EXPECT_FALSE(OpenFrameSource("still:kivo-test:wide").ok()) << "the prefix counts at the start only";
    EXPECT_EQ(asked, (std::vector<std::string>{"kivo-test:wide", "kivo-test:thin"}));

    AddSourceForm("kivo-test:",
                  [](std::string_view) { return Result<std::unique_ptr<FrameSource>>::Error("replaced"); });
    EXPECT_EQ(OpenFrameSource("kivo-test:wide").message(), "replaced");
}

}  // namespace
}  // namespace kivo::vision
