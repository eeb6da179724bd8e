// The desktop device cameras: the face camera listed first and front-facing with the machine's webcams
// after it, pictures that play, stop and play again at their source's size, mirrored like a looking-glass
// for the front camera, the worker's hand-over, and devices that are unknown or cannot be used.
#include "platform/camera/desktop_device_cameras.h"

#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "host/services/debug_log.h"
#include "support/fixed_frame_source.h"
#include "support/temp_folder.h"
#include "support/test_data.h"
#include "support/wait_until.h"

namespace kivo::vision {
namespace {

using kivo::testing::TestDataPath;

// 40 x 30, red on its left quarter and grey elsewhere: which side the red lands on shows the mirroring.
cv::Mat Marked(int grey) {
    cv::Mat picture(30, 40, CV_8UC3, cv::Scalar::all(grey));
    picture(cv::Rect(0, 0, 10, 30)).setTo(cv::Scalar(0, 0, 255));
    return picture;
}

// The picture's pixel as red, green, blue.
cv::Vec3b PixelAt(const CameraPicture& picture, int x, int y) {
    const PixelView view = picture.pixels();
    const std::uint8_t* p = view.data + std::size_t(y) * view.rowBytes + std::size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

// Device cameras whose webcams are looked for in a folder of the test's own; "@dev@" in the front camera's
// source stands for that folder.
struct Cameras {
    explicit Cameras(std::string front, bool stepMode = true) {
        if (auto at = front.find("@dev@"); at != std::string::npos) front.replace(at, 5, devices.path());
        DeviceCamerasSettings s;
        s.frontCamera = front;
        s.demoPortrait = TestDataPath("faces/astronaut.png");
        s.deviceFolder = devices.path();  // no webcam of the test machine takes part
        s.stepMode = stepMode;
        cameras = std::make_unique<DesktopDeviceCameras>(s);
    }
    std::shared_ptr<CameraPicture> Open(const std::string& name, int w = 1080, int h = 1920) {
        auto picture = cameras->Open(name, w, h);
        EXPECT_TRUE(picture.ok()) << picture.message();
        return picture ? *picture : nullptr;
    }
    TempFolder devices;
    std::unique_ptr<DesktopDeviceCameras> cameras;
};

// A folder camera of two frames, grey 50 and grey 150.
void WriteTwoFrames(const TempFolder& dir) {
    ASSERT_TRUE(cv::imwrite(dir / "a.png", Marked(50)));
    ASSERT_TRUE(cv::imwrite(dir / "b.png", Marked(150)));
}

TEST(DesktopDeviceCameras, ListTheFaceCameraFirstAndFrontFacingThenTheWebcamsInNumberOrder) {
    Cameras c("demo");
    for (const char* name : {"video10", "video2", "video", "video2x", "vbi0", "media0"})
        std::ofstream(c.devices / name) << "";
    const std::string dir = c.devices.path();
    auto list = c.cameras->devices();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "demo");
    EXPECT_TRUE(list[0].isFrontFacing);
    EXPECT_EQ(list[1].name, "v4l2:" + dir + "/video2");
    EXPECT_EQ(list[2].name, "v4l2:" + dir + "/video10");
    EXPECT_FALSE(list[1].isFrontFacing || list[2].isFrontFacing);

    // A webcam given as the face camera is listed once, as the front camera.
    Cameras webcamFirst("v4l2:@dev@/video2");
    for (const char* name : {"video10", "video2"}) std::ofstream(webcamFirst.devices / name) << "";
    list = webcamFirst.cameras->devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "v4l2:" + webcamFirst.devices.path() + "/video2");
    EXPECT_TRUE(list[0].isFrontFacing);
    EXPECT_EQ(list[1].name, "v4l2:" + webcamFirst.devices.path() + "/video10");
}

TEST(DesktopDeviceCameras, AStillPicturePlaysMirroredStopsAndPlaysAgain) {
    TempFolder dir;
    ASSERT_TRUE(cv::imwrite(dir / "me.png", Marked(90)));
    Cameras c("still:" + dir / "me.png");
    auto picture = c.Open("still:" + dir / "me.png");
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->isPlaying());
    EXPECT_EQ(picture->width(), 0) << "no size before the first frame";
    EXPECT_FALSE(picture->videoVerticallyMirrored());
    EXPECT_EQ(picture->videoRotationAngle(), 0);

    c.cameras->Poll();
    EXPECT_EQ(picture->width(), 0) << "a picture that is not played reads nothing";
    picture->Play();
    EXPECT_TRUE(picture->isPlaying());
    c.cameras->Poll();
    ASSERT_EQ(picture->width(), 40) << "the device's own size, whatever was asked";
    ASSERT_EQ(picture->height(), 30);
    EXPECT_EQ(PixelAt(*picture, 35, 15), cv::Vec3b(255, 0, 0)) << "the front camera shows a looking-glass";
    EXPECT_EQ(PixelAt(*picture, 5, 15), cv::Vec3b(90, 90, 90));

    const std::uint64_t playing = picture->revision();
    c.cameras->Poll();
    EXPECT_NE(picture->revision(), playing) << "a new revision with every frame";

    picture->Stop();
    EXPECT_FALSE(picture->isPlaying());
    const std::uint64_t stopped = picture->revision();
    c.cameras->Poll();
    EXPECT_EQ(picture->revision(), stopped);
    EXPECT_EQ(picture->width(), 40) << "the last frame stays shown";

    // Playing again opens the source again: a changed file shows.
    ASSERT_TRUE(cv::imwrite(dir / "me.png", Marked(200)));
    picture->Play();
    c.cameras->Poll();
    EXPECT_EQ(PixelAt(*picture, 5, 15), cv::Vec3b(200, 200, 200));
}

// A camera still starting (a browser's) gives reads without a picture; stepped or on its worker, the picture
// shows nothing until the first frame and does not count them as a failure.
TEST(DesktopCameraPicture, ReadsWithoutAPictureYetShowNothingAndAreNoFailure) {
    for (const bool stepMode : {true, false}) {
        CameraPictureSettings s;
        s.deviceName = "starting";
        s.stepMode = stepMode;
        auto opener = [] { return kivo::testing::FixedFrameSource::Open(Marked(70), 3); };
        DesktopCameraPicture picture(s, std::move(*opener()), opener);
        picture.Play();
        if (stepMode) {
            for (int poll = 0; poll < 3; ++poll) picture.Poll();
            EXPECT_EQ(picture.width(), 0) << "no picture before the first frame";
            picture.Poll();
        } else {
            ASSERT_TRUE(kivo::testing::WaitUntil([&] {
                picture.Poll();
                return picture.width() > 0;
            })) << "the worker never showed the first frame";
        }
        EXPECT_EQ(picture.width(), 40) << "step mode " << stepMode;
        EXPECT_EQ(picture.frameSequence(), 1u) << "step mode " << stepMode;
        EXPECT_FALSE(picture.failed()) << "step mode " << stepMode;
        EXPECT_TRUE(picture.isPlaying()) << "step mode " << stepMode;
    }
}

TEST(DesktopDeviceCameras, SteppedPicturesTakeOneFrameAPollAndOtherWebcamsAreNotMirrored) {
    TempFolder dir;
    WriteTwoFrames(dir);
    Cameras c("folder:" + dir.path());
    auto picture = c.Open("folder:" + dir.path());
    ASSERT_TRUE(picture);
    picture->Play();
    for (int grey : {50, 150, 50}) {
        c.cameras->Poll();
        EXPECT_EQ(PixelAt(*picture, 5, 15), cv::Vec3b(grey, grey, grey));
    }
    const auto* desktop = dynamic_cast<const DesktopCameraPicture*>(picture.get());
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->frameSequence(), 3u);
}

TEST(DesktopDeviceCameras, TheDemoFeedTakesTheRequestedShape) {
    Cameras c("demo");
    auto picture = c.Open("demo", 1080, 1920);
    ASSERT_TRUE(picture);
    picture->Play();
    c.cameras->Poll();
    EXPECT_EQ(picture->width(), 540);
    EXPECT_EQ(picture->height(), 960);
    EXPECT_EQ(DemoPictureSize(640, 480), cv::Size(640, 480));
    EXPECT_EQ(DemoPictureSize(1080, 2400), cv::Size(432, 960));
    EXPECT_EQ(DemoPictureSize(0, 0), cv::Size(640, 480)) << "no screen: a camera's usual size";
}

TEST(DesktopDeviceCameras, TheWorkerHandsFramesOverWithoutTheFrameLoopWaiting) {
    TempFolder dir;
    ASSERT_TRUE(cv::imwrite(dir / "me.png", Marked(90)));
    Cameras c("still:" + dir / "me.png", /*stepMode=*/false);
    auto picture = c.Open("still:" + dir / "me.png");
    ASSERT_TRUE(picture);
    picture->Play();
    kivo::testing::WaitUntil([&] {
        c.cameras->Poll();
        return picture->width() != 0;
    });
    ASSERT_EQ(picture->width(), 40);
    EXPECT_EQ(PixelAt(*picture, 35, 15), cv::Vec3b(255, 0, 0));
    picture.reset();  // the last holder: the worker stops with it
    c.cameras->Poll();
}

TEST(DesktopDeviceCameras, UnknownAndUnusableDevicesAreErrorsNamingThem) {
    TempFolder dir;
    Cameras c("still:" + dir / "gone.png");
    std::ofstream(c.devices / "video3") << "not a device";
    const std::string fakeWebcam = "v4l2:" + c.devices / "video3";
    struct Case {
        std::string device;
        std::string says;
    };
    for (const Case& k :
         {Case{"v4l2:/dev/video99", "camera 'v4l2:/dev/video99': no such device"},
          Case{"still:" + dir / "gone.png", "camera 'still:" + dir / "gone.png" + "' cannot be used"},
          Case{fakeWebcam, "camera '" + fakeWebcam + "' cannot be used"}}) {
        auto picture = c.cameras->Open(k.device, 640, 480);
        ASSERT_FALSE(picture.ok()) << k.device;
        EXPECT_NE(picture.message().find(k.says), std::string::npos) << picture.message();
    }
}

TEST(DesktopDeviceCameras, ASourceThatFailsWhilePlayingIsOneErrorLineAndStops) {
    TempFolder dir;
    WriteTwoFrames(dir);
    Cameras c("folder:" + dir.path());
    auto picture = c.Open("folder:" + dir.path());
    ASSERT_TRUE(picture);
    std::ofstream(dir / "b.png", std::ios::trunc) << "no longer a picture";
    RecordingLog log;
    Debug::SetSink(&log);
    picture->Play();
    for (int i = 0; i < 3; ++i) c.cameras->Poll();
    Debug::SetSink(nullptr);
    EXPECT_FALSE(picture->isPlaying());
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains("camera 'folder:" + dir.path() + "' stopped"));
    EXPECT_EQ(PixelAt(*picture, 5, 15), cv::Vec3b(50, 50, 50)) << "the last good frame stays";
}

}  // namespace
}  // namespace kivo::vision
