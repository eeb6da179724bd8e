// Face mode on the real tracker: the test face screen's mask and head anchor driven by the desktop face
// tracker tracking the portrait, each frame, as the program drives them.
#include <gtest/gtest.h>

#include "face/face_screen.h"
#include "face_fixture.h"
#include "platform/face_tracker/face_camera_tracker.h"

namespace kivo::vision {
namespace {

class RealTrackerScreen : public ::testing::Test {
  protected:
    RealTrackerScreen() : tracker(Settings()) { screen.host.services.faceTracker = &tracker; }
    static FaceTrackerSettings Settings() {
        FaceTrackerSettings s;
        s.frontCamera = s.rearCamera = "still:" + testing::PortraitPath();
        s.stepMode = true;
        return s;
    }
    // The program's frame: the tracker's poll, then the scene's frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            tracker.Poll();
            screen.host.scene->Frame(screen.host.dt);
        }
    }
    kivo::testing::FaceScreen screen;
    CameraFaceTracker tracker;
};

TEST_F(RealTrackerScreen, TheMaskSitsOnTheTrackedPointsOfTheLivePicture) {
    screen.Open({"MaskSurface"});
    Frames(6);
    const Texture* picture = screen.PictureOn("MaskSurface");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 512) << "the live picture, not the placeholder";
    std::array<float, 60> points{};
    ASSERT_GE(tracker.GetTrackPoints(points), 1);
    EXPECT_TRUE(screen.Visible("PictureFrame/Mask"));
    const std::vector<Vec3>& v = screen.MaskMesh().vertices();
    for (int i = 0; i < 30; ++i) {
        EXPECT_FLOAT_EQ(v[std::size_t(i)].x, points[std::size_t(2 * i)]) << i;
        EXPECT_FLOAT_EQ(v[std::size_t(i)].y, points[std::size_t(2 * i + 1)]) << i;
    }
    EXPECT_FLOAT_EQ(v[30].x, 1030) << "vertices past the thirtieth keep the layout's place";
}

TEST_F(RealTrackerScreen, TheHeadAnchorFacesTheUserAndTheClosedMouthKeepsThePieceShut) {
    screen.Open({"HeadSurface"});
    Frames(6);
    EXPECT_FALSE(screen.Visible("Canvas/FrameScan")) << "a face is found";
    const Node* anchor = screen.host.At("ARCamera/HeadAnchor");
    ASSERT_TRUE(anchor);
    EXPECT_GT(anchor->localPosition.z, 0) << "in front of the model camera";
    // The anchor's forward (+z) axis points back at the camera, its up axis up the picture.
    const Vec3 forward = anchor->localRotation * Vec3{0, 0, 1};
    const Vec3 up = anchor->localRotation * Vec3{0, 1, 0};
    EXPECT_LT(forward.z, -0.9f);
    EXPECT_GT(up.y, 0.9f);
    for (const char* item : {"Zephra_2x", "Zephra_2", "Mosswen_1", "Aqualis_1"})
        EXPECT_FALSE(screen.Visible(std::string("ARCamera/HeadAnchor/FaceARManager/") + item + "/OpenMouth"))
            << item;
}

}  // namespace
}  // namespace kivo::vision
