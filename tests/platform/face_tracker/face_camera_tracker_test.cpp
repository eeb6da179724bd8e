// The desktop face tracker through the app's interface: the preview-start contract, one camera frame per
// Poll behind every read, the mirrored front camera, the numbers as the head-anchored model reads them,
// and a missing model or camera that leaves face mode idle.
#include "platform/face_tracker/face_camera_tracker.h"

#include <gtest/gtest.h>

#include <numbers>
#include <opencv2/imgcodecs.hpp>

#include "face_fixture.h"
#include "host/math.h"
#include "host/services/debug_log.h"
#include "support/fixed_frame_source.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace kivo::vision {
namespace {

using testing::Portrait;
using testing::PortraitPath;

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;

FaceTrackerSettings Stepped(std::string front, std::string rear = "demo") {
    FaceTrackerSettings s;
    s.frontCamera = std::move(front);
    s.rearCamera = std::move(rear);
    s.demoPortrait = PortraitPath();
    s.stepMode = true;
    return s;
}

// Records each handler call as "WxH rotation", naming pictures by the order they were first seen.
struct PreviewLog {
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<Texture>> pictures;
    FaceTracker::PreviewStartHandler Handler() {
        return [this](const std::shared_ptr<Texture>& picture, int rotate) {
            ASSERT_TRUE(picture);
            auto known = std::find(pictures.begin(), pictures.end(), picture);
            if (known == pictures.end()) known = pictures.insert(pictures.end(), picture);
            calls.push_back("picture " + std::to_string(known - pictures.begin()) + " " +
                            std::to_string(picture->width()) + "x" + std::to_string(picture->height()) + " " +
                            std::to_string(rotate));
        };
    }
};

bool AllWhite(const Texture& picture) {
    const auto& image = dynamic_cast<const ImageTexture&>(picture).image();
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint8_t b) { return b == 255; });
}

// The live picture's pixel at (x, y from the top) as BGR, for comparing with camera frames.
cv::Vec3b PixelAt(const Texture& picture, int x, int y) {
    const std::uint8_t* p = dynamic_cast<const ImageTexture&>(picture).image().At(x, y);
    return {p[2], p[1], p[0]};
}

TEST(CameraFaceTracker, APlaceholderInsideEverySetUpAndTheLivePictureWithTheFirstFrame) {
    CameraFaceTracker tracker(Stepped("still:" + PortraitPath()));
    PreviewLog log;
    tracker.SetPreviewStartHandler(log.Handler());

    ASSERT_EQ(tracker.Launch(), 0);
    EXPECT_TRUE(log.calls.empty()) << "the launch opens the front camera without a placeholder";
    tracker.Poll();
    tracker.Poll();
    tracker.SetupCamera(1280, 720, 60, false);
    const std::vector<std::string> insideSetUp = log.calls;
    tracker.Poll();
    tracker.Poll();
    tracker.SetupCamera(640, 480, 30, true);
    tracker.Poll();
    EXPECT_EQ(insideSetUp, (std::vector<std::string>{"picture 0 512x512 0", "picture 1 16x16 0"}));
    // The rear camera is the demo feed, at the size the app asked for; each set-up brings a new live picture.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"picture 0 512x512 0", "picture 1 16x16 0", "picture 2 1280x720 0",
                                        "picture 1 16x16 0", "picture 3 512x512 0"}));
    EXPECT_TRUE(AllWhite(*log.pictures[1]));
    tracker.Shutdown();
    tracker.Poll();
    EXPECT_EQ(log.calls.size(), 5u) << "nothing after the shutdown";
}

// A camera still starting (a browser's) gives reads without a picture: the placeholder stays until the first
// real frame, which brings the live picture, and nothing counts as a failure.
TEST(CameraFaceTracker, ACameraStillStartingKeepsThePlaceholderUntilItsFirstFrame) {
    FaceTrackerSettings s = Stepped("still:starting");
    s.openSource = [](const std::string&, cv::Size) {
        return kivo::testing::FixedFrameSource::Open(Portrait(), 3);
    };
    RecordingLog errors;
    Debug::SetSink(&errors);
    CameraFaceTracker tracker(s);
    PreviewLog log;
    tracker.SetPreviewStartHandler(log.Handler());
    tracker.SetupCamera(640, 480, 30, true);
    for (int poll = 0; poll < 3; ++poll) tracker.Poll();
    EXPECT_EQ(log.calls, std::vector<std::string>{"picture 0 16x16 0"}) << "no live picture before a frame";
    EXPECT_EQ(tracker.frameSequence(), 0u);
    tracker.Poll();
    Debug::SetSink(nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"picture 0 16x16 0", "picture 1 512x512 0"}));
    EXPECT_EQ(tracker.frameSequence(), 1u);
    EXPECT_FALSE(tracker.cameraFailed());
    EXPECT_TRUE(errors.Texts(LogLevel::Error).empty());
}

// The program's pause closes the camera that is open and resuming opens it again as it was set up; after a
// shutdown nothing opens on resume.
TEST(CameraFaceTracker, APauseClosesTheCameraAndResumingReopensItAsSetUp) {
    CameraFaceTracker tracker(Stepped("still:" + PortraitPath()));
    PreviewLog log;
    tracker.SetPreviewStartHandler(log.Handler());
    tracker.SetupCamera(1280, 720, 30, false);
    tracker.Poll();
    ASSERT_TRUE(tracker.running());
    tracker.SetPaused(true);
    EXPECT_FALSE(tracker.running());
    tracker.Poll();
    tracker.SetPaused(false);
    ASSERT_TRUE(tracker.running());
    tracker.Poll();
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"picture 0 16x16 0", "picture 1 1280x720 0", "picture 2 1280x720 0"}))
        << "the rear demo feed again, at its size, with a new live picture";
    tracker.SetPaused(true);
    tracker.Shutdown();
    tracker.SetPaused(false);
    EXPECT_FALSE(tracker.running());
}

// The front camera's picture is a looking-glass: the live picture is the frame mirrored, and the points
// are those of the face in that picture, its right eye on the picture's left as in any upright face.
TEST(CameraFaceTracker, TheFrontCameraIsMirroredAndThePointsFollowTheMirror) {
    std::array<float, 60> front{}, rear{};
    for (bool useFront : {true, false}) {
        CameraFaceTracker tracker(Stepped("still:" + PortraitPath(), "still:" + PortraitPath()));
        PreviewLog log;
        tracker.SetPreviewStartHandler(log.Handler());
        tracker.SetupCamera(640, 480, 30, useFront);
        for (int i = 0; i < 5; ++i) tracker.Poll();
        ASSERT_GE(tracker.GetTrackPoints(useFront ? front : rear), 1);
        const Texture& live = *log.pictures.back();
        const cv::Mat& portrait = Portrait();
        for (cv::Point at : {cv::Point(10, 20), cv::Point(300, 400)}) {
            const int sourceX = useFront ? portrait.cols - 1 - at.x : at.x;
            EXPECT_EQ(PixelAt(live, at.x, at.y), portrait.at<cv::Vec3b>(at.y, sourceX))
                << "front " << useFront;
        }
    }
    // The rear's left eye (outer corner, point 21) is the front's right eye (point 18), mirrored.
    EXPECT_NEAR(front[2 * 18], 512 - rear[2 * 21], 3);
    EXPECT_NEAR(front[2 * 18 + 1], rear[2 * 21 + 1], 3);
    EXPECT_LT(front[2 * 18], front[2 * 21]);
    EXPECT_LT(rear[2 * 18], rear[2 * 21]);
}

// What the head-anchored model does with the numbers, checked without drawing: the intrinsics it builds,
// the fields of view, and the anchor's pose projected through its model camera landing on the face.
TEST(CameraFaceTracker, TheNumbersPlaceTheHeadAnchorOnTheFaceAsTheModelCameraSeesIt) {
    CameraFaceTracker tracker(Stepped("still:" + PortraitPath()));
    int width = 0, height = 0;
    tracker.SetPreviewStartHandler([&](const std::shared_ptr<Texture>& p, int) {
        width = p->width();
        height = p->height();
    });
    ASSERT_EQ(tracker.Launch(), 0);
    for (int i = 0; i < 5; ++i) tracker.Poll();
    ASSERT_EQ(width, 512);
    const float f = 5120;
    const std::array<float, 9> K = {f, 0, float(width / 2), 0, f, float(height / 2), 0, 0, 1};
    float fovx = 0, fovy = 0;
    tracker.Calibrate(K, float(width), float(height), fovx, fovy);
    EXPECT_NEAR(fovx, 2 * std::atan(512 / (2 * f)) * kDegrees, 1e-3);

    std::array<float, 60> points{};
    std::array<float, 16> pose{};
    ASSERT_GE(tracker.GetTrackPoints(points), 1);
    tracker.GetHeadPose(pose, K);
    const Mat4 arm = Mat4::RotationZ(0) * Mat4::FromColumns(pose.data());
    // The anchor (the head frame's origin, the top of the nose bridge) seen by a perspective camera of
    // that vertical field of view looking along +z, in picture pixels with y up: on point 15.
    const Vec3 at = arm.Column(3);
    ASSERT_GT(at.z, 0) << "the head is in front of the camera";
    const float pixelsPerUnit = (height / 2.f) / std::tan(fovy / 2 / kDegrees);
    const float x = width / 2.f + pixelsPerUnit * at.x / at.z, y = height / 2.f + pixelsPerUnit * at.y / at.z;
    EXPECT_NEAR(x, points[2 * 15], 3);
    EXPECT_NEAR(y, points[2 * 15 + 1], 3);
    // Its up axis points up the picture, its forward axis (out through the nose) back at the camera, and
    // the points are in picture pixels with y from the bottom: the eyes higher than the chin.
    EXPECT_GT(arm.Column(1).y, 0.9f);
    EXPECT_LT(arm.Column(2).z, -0.9f);
    EXPECT_GT(points[2 * 18 + 1], points[2 * 4 + 1]);
    // The rotation the anchor takes from the pose: forward along column 2, up near column 1.
    EXPECT_LT(Quat::Angle(arm.Rotation(), Quat::Euler(0, 180, 0)), 10);
    float sx = 0, sy = 0, sz = 0;
    tracker.GetFaceScale(sx, sy, sz);
    for (float s : {sx, sy, sz}) EXPECT_NEAR(s, 1, 0.2) << "a face of about the mean face's proportions";
    float openness = 0;
    EXPECT_EQ(tracker.GetMouthOpen(openness), 0) << "the portrait's mouth is closed";
}

// Each Poll's points and picture come from one camera frame: a folder alternating the portrait and an
// empty picture gives points exactly with the portrait's frames.
TEST(CameraFaceTracker, PointsAndPictureOfOnePollComeFromOneCameraFrame) {
    TempFolder dir;
    ASSERT_TRUE(cv::imwrite(dir / "1.png", Portrait()));
    ASSERT_TRUE(cv::imwrite(dir / "2.png", cv::Mat(Portrait().size(), CV_8UC3, cv::Scalar(40, 200, 40))));
    CameraFaceTracker tracker(Stepped("folder:" + dir.path()));
    std::shared_ptr<Texture> live;
    tracker.SetPreviewStartHandler([&](const std::shared_ptr<Texture>& p, int) { live = p; });
    ASSERT_EQ(tracker.Launch(), 0);
    std::array<float, 60> points{};
    for (int i = 0; i < 8; ++i) {
        tracker.Poll();
        ASSERT_TRUE(live);
        const bool portraitShown = PixelAt(*live, 5, 5) != cv::Vec3b(40, 200, 40);
        EXPECT_EQ(portraitShown, i % 2 == 0);
        EXPECT_EQ(tracker.GetTrackPoints(points) >= 1, portraitShown) << "poll " << i;
        EXPECT_EQ(tracker.frameSequence(), std::uint64_t(i + 1));
    }
}

TEST(CameraFaceTracker, AMissingModelOrCameraIsOneErrorLineAndFaceModeStaysIdle) {
    RecordingLog log;
    Debug::SetSink(&log);
    {
        FaceTrackerSettings s = Stepped("demo");
        s.modelPath = "/no/such/model.dat";
        CameraFaceTracker tracker(s);
        PreviewLog previews;
        tracker.SetPreviewStartHandler(previews.Handler());
        EXPECT_LT(tracker.Launch(), 0);
        tracker.SetupCamera(640, 480, 30, true);
        std::array<float, 60> points{};
        for (int i = 0; i < 3; ++i) {
            tracker.Poll();
            EXPECT_LE(tracker.GetTrackPoints(points), 0);
        }
        EXPECT_LT(tracker.Launch(), 0);
        EXPECT_EQ(previews.calls, std::vector<std::string>{"picture 0 16x16 0"}) << "the placeholder, still";
        EXPECT_EQ(tracker.StateLine(), "face idle (no landmark model)");
    }
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("/no/such/model.dat: no such file"), std::string::npos)
        << log.Texts(LogLevel::Error)[0];
    log.Clear();
    {
        CameraFaceTracker tracker(Stepped("still:/no/such/picture.png"));
        ASSERT_EQ(tracker.Launch(), 0);
        for (int i = 0; i < 3; ++i) tracker.Poll();
        EXPECT_EQ(tracker.StateLine(), "face idle (camera failed)");
    }
    Debug::SetSink(nullptr);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("/no/such/picture.png: missing"), std::string::npos)
        << log.Texts(LogLevel::Error)[0];
}

// A still picture too thin, too small or declaring too large a size never reaches the tracking: the set-up
// is one error line naming the file and its size, and face mode stays idle. In range, it is shown.
TEST(CameraFaceTracker, APictureOutOfTheSizeRangeIsOneErrorLineNamingItsSize) {
    TempFolder dir;
    for (const auto& c : kivo::testing::kPictureSizeCases) {
        const std::string path = kivo::testing::WriteCasePicture(dir.path(), c);
        RecordingLog log;
        Debug::SetSink(&log);
        std::string state;
        PreviewLog previews;
        {
            CameraFaceTracker tracker(Stepped("still:" + path));
            tracker.SetPreviewStartHandler(previews.Handler());
            ASSERT_EQ(tracker.Launch(), 0);
            for (int i = 0; i < 3; ++i) tracker.Poll();
            state = tracker.StateLine();
        }
        Debug::SetSink(nullptr);
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        if (c.opens) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << errors.front();
            EXPECT_EQ(previews.calls, std::vector<std::string>{"picture 0 " + std::to_string(c.size.width) +
                                                               "x" + std::to_string(c.size.height) + " 0"})
                << c.name;
            EXPECT_TRUE(state.starts_with("face searching (camera frame 3")) << c.name << ": " << state;
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(
            errors[0].find(path + ": " + std::to_string(c.size.width) + "x" + std::to_string(c.size.height) +
                           " pixels; a camera picture is 16 to 8192 pixels on a side"),
            std::string::npos)
            << errors[0];
        EXPECT_TRUE(previews.calls.empty()) << c.name;
        EXPECT_EQ(state, "face idle (camera failed)") << c.name;
    }
}

// Whatever the tracking throws on a frame (here a picture 1 pixel wide, which no checked source delivers,
// makes the face search's resize throw) stays at the camera: one error line, the camera's pictures go on
// without points, on the worker thread as in step mode.
TEST(CameraFaceTracker, WhatTheTrackingThrowsIsOneErrorLineAndThePicturesGoOn) {
    for (bool stepMode : {true, false}) {
        FaceTrackerSettings s = Stepped("still:thin");
        s.stepMode = stepMode;
        s.openSource = [](const std::string&, cv::Size) {
            return kivo::testing::FixedFrameSource::Open(kivo::testing::NoisePicture({1, 2000}));
        };
        RecordingLog log;
        Debug::SetSink(&log);
        std::string state;
        PreviewLog previews;
        {
            CameraFaceTracker tracker(s);
            tracker.SetPreviewStartHandler(previews.Handler());
            ASSERT_EQ(tracker.Launch(), 0);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (tracker.frameSequence() < 3 && std::chrono::steady_clock::now() < giveUp) {
                tracker.Poll();
                if (!stepMode) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_GE(tracker.frameSequence(), 3u) << "step mode " << stepMode << ": " << tracker.StateLine();
            std::array<float, 60> points{};
            EXPECT_LE(tracker.GetTrackPoints(points), 0);
            state = tracker.StateLine();
        }
        Debug::SetSink(nullptr);
        EXPECT_EQ(previews.calls, std::vector<std::string>{"picture 0 1x2000 0"}) << "step mode " << stepMode;
        EXPECT_EQ(state, "face idle (tracking failed)");
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "step mode " << stepMode;
        EXPECT_TRUE(errors[0].starts_with("face tracker: tracking fixed picture 1x2000 failed: OpenCV"))
            << errors[0];
        EXPECT_TRUE(errors[0].ends_with("; face mode goes on without tracking")) << errors[0];
    }
}

// With its worker thread the tracker delivers the live picture and tracks without the frame loop waiting;
// a set-up and a shutdown while it works stop it cleanly.
TEST(CameraFaceTracker, TheWorkerThreadTracksWhileThePollsGoOn) {
    FaceTrackerSettings s = Stepped("demo");
    s.stepMode = false;
    CameraFaceTracker tracker(s);
    PreviewLog log;
    tracker.SetPreviewStartHandler(log.Handler());
    ASSERT_EQ(tracker.Launch(), 0);
    std::array<float, 60> points{};
    const bool tracked = kivo::testing::WaitUntil([&] {
        tracker.Poll();
        return tracker.GetTrackPoints(points) >= 1;
    });
    EXPECT_TRUE(tracked) << tracker.StateLine();
    EXPECT_EQ(log.calls, std::vector<std::string>{"picture 0 640x480 0"});
    tracker.SetupCamera(1280, 720, 60, false);
    tracker.Poll();
    tracker.Shutdown();
}

}  // namespace
}  // namespace kivo::vision
