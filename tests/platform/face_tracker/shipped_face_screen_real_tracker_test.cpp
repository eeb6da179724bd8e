// The shipped face screen on the desktop face tracker tracking the portrait: the mask follows the face, and
// the head anchor lands where the model camera draws it.
#include <gtest/gtest.h>

#include "face/object_3d.h"
#include "face_fixture.h"
#include "host/camera.h"
#include "platform/face_tracker/face_camera_tracker.h"
#include "support/test_host.h"

namespace kivo::vision {
namespace {

TEST(ShippedFaceScreenOnTheRealTracker, TheMaskShowsAndTheHeadIsInsideTheModelCamerasDepthRange) {
    FaceTrackerSettings settings;
    settings.frontCamera = settings.rearCamera = "still:" + testing::PortraitPath();
    settings.stepMode = true;
    CameraFaceTracker tracker(settings);
    kivo::testing::TestHost host;
    host.services.faceTracker = &tracker;
    host.AddShippedScreens();
    host.Open("KivoFotoFaceAR");
    for (int i = 0; i < 6; ++i) {
        tracker.Poll();
        host.scene->Frame(host.dt);
    }
    EXPECT_TRUE(host.At("PictureFrame/Mask")->activeInHierarchy());
    EXPECT_FALSE(host.At("Canvas/FrameScan")->activeInHierarchy()) << "a face is found";
    // The head pose is in millimetres; the renderer draws 0.3 to 1000 units from a camera.
    const Node* anchor = host.At("ARCamera/HeadAnchor");
    EXPECT_GT(anchor->localPosition.z, 150);
    EXPECT_LT(anchor->localPosition.z, 900);
    const float fov = host.Get<Camera>("ARCamera")->fieldOfView;
    EXPECT_GT(fov, 30);
    EXPECT_LT(fov, 90);
}

}  // namespace
}  // namespace kivo::vision
