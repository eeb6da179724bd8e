// The face tracker's lifecycle on the face screen and the face mask: start-up, the picture surface, the
// camera switch, leaving, and the mask following the landmarks.
#include <gtest/gtest.h>

#include <cmath>

#include "face/face_mask.h"
#include "face/object_3d.h"
#include "face_screen.h"
#include "host/camera.h"
#include "support/expect_near.h"

namespace kivo::testing {
namespace {

using Calls = std::vector<std::string>;

// The face is there from the start, so zero landmark reads show that it is the missing picture
// that holds the surface back. In the fourth frame the picture, the first read and the visible
// mask come together.
TEST(FaceTracking, NothingIsReadOrShownBeforeTheFirstPicture) {
    FaceScreen f;
    f.tracker.pollsUntilLive = 3;
    f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({"MaskSurface"});
    f.host.Step(3);  // the launch in frame 1; the camera's first frame comes with the fourth poll
    EXPECT_EQ(f.tracker.calls, (Calls{"SetPreviewStartHandler", "Launch"}));
    EXPECT_TRUE(f.host.log.Contains("Tracker initialization succeeded"));
    EXPECT_EQ(f.host.scene->targetFrameRate, 60);
    EXPECT_EQ(f.tracker.landmarkReads, 0);
    EXPECT_FALSE(f.Visible("PictureFrame/Mask"));
    EXPECT_EQ(f.PictureOn("MaskSurface"), nullptr);

    f.host.Step();
    EXPECT_EQ(f.PictureOn("MaskSurface"), f.tracker.live.get());
    EXPECT_EQ(f.tracker.landmarkReads, 1);
    EXPECT_TRUE(f.Visible("PictureFrame/Mask"));
}

TEST(FaceTracking, AFailedLaunchIsLoggedAndNoPictureEverComes) {
    FaceScreen f;
    // A negative status stands for a launch that failed. The face is offered anyway, to show that
    // landmarks are not read without a running camera.
    f.tracker.launchStatus = -3;
    f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({"MaskSurface"});
    f.host.Step(5);
    // Five frames and one message: the failed launch is neither retried nor logged again in each
    // frame.
    EXPECT_EQ(f.host.log.Texts(LogLevel::Error), (Calls{"Failed to initialize tracker."}));
    EXPECT_EQ(f.tracker.landmarkReads, 0);
    EXPECT_FALSE(f.Visible("PictureFrame/Mask"));
}

TEST(FaceTracking, ACameraSwitchShowsThePlaceholderThenTheLivePictureBehindTheLoadingPanel) {
    FaceScreen f;
    f.tracker.liveRotation = 90;
    // The live picture comes with the fifth poll, hence five steps before the switch. The delay
    // also leaves a stretch after the switch in which the placeholder is what can be seen.
    f.tracker.pollsUntilLive = 4;
    f.Open({"MaskSurface"});
    f.host.Step(5);
    Node* surface = f.Surface("MaskSurface");
    ASSERT_EQ(f.PictureOn("MaskSurface"), f.tracker.live.get());
    EXPECT_NEAR(f.Frame()->eulerAngles().z, 90, 1e-3);
    // Drops the calls of the start-up, so the comparison below sees just what the switch issues.
    f.tracker.calls.clear();

    auto* mask = f.host.Get<FaceMask>("PictureFrame/MaskSurface");
    // Taken before the call, because the panel's 1.5 s are measured from the start of the switch
    // and not from the arrival of the new picture.
    const double switchedAt = f.host.scene->time();
    mask->ChangeCamera();
    // Inside the call: the placeholder at its own size, not turned.
    EXPECT_EQ(f.tracker.calls, (Calls{"SetupCamera 1280x720 60fps rear"}));
    // No frame has run since the call: the tracker hands over the placeholder from within
    // SetupCamera, and the surface takes its 8 x 8 size and zero turn at once.
    EXPECT_EQ(f.PictureOn("MaskSurface"), f.tracker.placeholder.get());
    EXPECT_EQ(surface->localScale, (Vec3{8, 8, 1}));
    EXPECT_NEAR(f.Frame()->eulerAngles().z, 0, 1e-3);
    EXPECT_TRUE(f.Visible("Canvas/Loading"));
    EXPECT_FALSE(mask->frontal);

    f.host.Step(4);  // the rear camera's first frame
    EXPECT_EQ(f.PictureOn("MaskSurface"), f.tracker.live.get());
    EXPECT_EQ(surface->localScale, (Vec3{1280, 720, 1}));
    EXPECT_NEAR(f.Frame()->eulerAngles().z, 90, 1e-3);

    // The panel hides 1.5 s after the switch began, whatever the camera's timing.
    f.host.Step(25);
    EXPECT_NEAR(f.host.scene->time() - switchedAt, 1.45, 1e-4);
    EXPECT_TRUE(f.Visible("Canvas/Loading"));
    f.host.Step();
    EXPECT_FALSE(f.Visible("Canvas/Loading"));

    // The second switch goes back to the front camera, which has its own size and rate, so the
    // settings follow the frontal flag.
    f.tracker.calls.clear();
    mask->ChangeCamera();
    EXPECT_EQ(f.tracker.calls, (Calls{"SetupCamera 640x480 30fps front"}));
    EXPECT_TRUE(mask->frontal);
}

// How many times the camera is switched before leaving, and the tracker calls that leaving must
// then make, in order.
struct Leaving {
    const char* name;
    int switches;
    Calls calls;
};

class LeavingTheScreen : public ::testing::TestWithParam<Leaving> {};

TEST_P(LeavingTheScreen, ShutsTheTrackerDownAfterReissuingTheRearSetUp) {
    FaceScreen f;
    f.Open({"HeadSurface"});
    f.host.Step(2);
    auto* model = f.host.Get<Object3D>("PictureFrame/HeadSurface");
    for (int i = 0; i < GetParam().switches; ++i) model->ChangeCamera();
    // Lets the loading panel of the last switch run out. Otherwise the check after PindahScene
    // could pass on a panel left over from the switch.
    f.host.Run(2);
    ASSERT_FALSE(f.Visible("Canvas/Loading"));
    f.tracker.calls.clear();

    // The panel and the tracker calls are checked before the next frame: they happen inside
    // PindahScene, while the new screen becomes active one step later.
    model->PindahScene("KivoMainMenu");
    EXPECT_TRUE(f.Visible("Canvas/Loading"));
    EXPECT_EQ(f.tracker.calls, GetParam().calls);
    f.host.Step();
    EXPECT_EQ(f.host.scene->activeScreen(), "KivoMainMenu");
}

// What counts is the camera in use at the end, not that a switch took place: none or two switches
// end on the front camera and give Shutdown alone, one switch ends on the rear camera and sets it
// up once more first.
INSTANTIATE_TEST_SUITE_P(
    Cameras, LeavingTheScreen,
    ::testing::Values(Leaving{"OnTheFrontCamera", 0, {"Shutdown"}},
                      Leaving{"OnTheRearCamera", 1, {"SetupCamera 1280x720 60fps rear", "Shutdown"}},
                      Leaving{"BackOnTheFrontCamera", 2, {"Shutdown"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The screen's size in pixels, the picture's size before turning, its turn in degrees, and the
// camera size and surface position that must follow.
struct Placement {
    const char* name;
    int screenWidth, screenHeight;
    int width, height, rotate;
    float
        orthographicSize;  // the largest half-height whose view lies inside the picture: it covers the screen
    Vec3 surfacePosition;
};

class PicturePlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(PicturePlacement, SizesTheSurfaceCentresThePictureAndCoversTheScreenWithIt) {
    const Placement& p = GetParam();
    FaceScreen f;
    // Held before the screen opens, with an orientation that agrees with the two sizes.
    f.host.screen.Hold(
        p.screenHeight > p.screenWidth ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft,
        p.screenWidth, p.screenHeight);
    f.Open({"MaskSurface"});
    f.host.Step(2);
    // Sent after the surface has started and registered with the tracker. It replaces the launch
    // picture, and the checks follow without a step because the placement is done as the picture
    // arrives.
    f.tracker.StartPicture(std::make_shared<ImageTexture>(p.width, p.height), p.rotate);

    Node* surface = f.Surface("MaskSurface");
    EXPECT_FLOAT_EQ(Camera::Main(*f.host.scene)->orthographicSize, p.orthographicSize);
    EXPECT_EQ(surface->localScale, (Vec3{float(p.width), float(p.height), 1}));
    // Half the picture's size in whole pixels: 641 x 481 gives 320 and 240.
    EXPECT_EQ(surface->localPosition, p.surfacePosition);
    // The frame's x axis must point to (cos, sin) of the turn, which fixes the direction of the
    // turn as well as its amount.
    const float turn = float(p.rotate) * 3.14159265f / 180;
    ExpectNear(f.Frame()->rotation() * Vec3{1, 0, 0}, {std::cos(turn), std::sin(turn), 0});
    // Although the surface sits at half the picture's size within its parent, its world position
    // is the origin, turned or not, so the picture stays centred in view.
    ExpectNear(surface->position(), {0, 0, 0});
}

// The size is the smaller of half the picture's height and half its width divided by the screen's
// aspect. On the tablet that is 240 against 320 / 0.75 = 427, so 240. Turned a quarter, 640 x 480
// stands 480 wide and 640 high: 320 against 240 / 0.5625 = 427, so 320.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturePlacement,
    ::testing::Values(
        Placement{"OfTheScreensShape", 1920, 1080, 1280, 720, 0, 360, {640, 360, 1}},
        // A portrait screen shows the picture's full height and cuts its sides.
        Placement{"OnAPortraitScreen", 1080, 1920, 1280, 720, 0, 360, {640, 360, 1}},
        Placement{"OnATabletScreen", 1536, 2048, 640, 480, 0, 240, {320, 240, 1}},
        // A screen wider than the picture shows its full width and cuts top and bottom: 320 / (16 / 9).
        Placement{"OnAWideScreen", 1920, 1080, 640, 480, 0, 180, {320, 240, 1}},
        Placement{"OddWidthHalvesToAWholePixel", 1080, 1920, 641, 481, 0, 240, {320, 240, 1}},
        // Turned a quarter (a phone's camera), the picture's width stands upright: half of it, as before.
        Placement{"TurnedAQuarter", 1080, 1920, 640, 480, 90, 320, {320, 240, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A window resized after the picture came: the next frame fits the picture to the new shape.
TEST(FaceTracking, AResizedScreenIsCoveredAgainOnTheNextFrame) {
    FaceScreen f;
    f.host.screen.Hold(ScreenOrientation::Portrait, 1080, 1920);
    f.Open({"MaskSurface"});
    f.host.Step(2);
    f.tracker.StartPicture(std::make_shared<ImageTexture>(640, 480), 0);
    ASSERT_FLOAT_EQ(Camera::Main(*f.host.scene)->orthographicSize, 240);
    f.host.screen.Hold(ScreenOrientation::LandscapeLeft, 1920, 1080);
    // No new picture is sent. The surface notices the changed screen by itself and goes from 240
    // to 320 / (16 / 9) = 180.
    f.host.Step();
    EXPECT_FLOAT_EQ(Camera::Main(*f.host.scene)->orthographicSize, 180);
}

TEST(FaceTracking, TheLastSurfaceToStartOwnsThePicture) {
    FaceScreen f;
    f.Open({"MaskSurface"});
    f.host.Step(2);
    f.Surface("MaskSurface")->SetActive(false);
    f.Surface("HeadSurface")->SetActive(true);
    // The head surface starts in this frame and takes over the tracker's handler from the mask
    // surface.
    f.host.Step();
    // Used for its side effect: setting up a camera delivers the placeholder at once, which shows
    // who receives pictures now.
    f.tracker.SetupCamera(640, 480, 30, true);
    EXPECT_EQ(f.PictureOn("HeadSurface"), f.tracker.placeholder.get());
    EXPECT_NE(f.PictureOn("MaskSurface"), f.tracker.placeholder.get());
}

TEST(FaceTracking, APictureThatComesAfterTheScreenIsGoneReachesNoOne) {
    FaceScreen f;
    f.Open({"MaskSurface"});
    f.host.Step(2);
    f.host.Open("KivoMainMenu");  // replaced without leaving through PindahScene: the handler stays behind
    // Calls into the handler of a surface that is gone. It has to notice that and do nothing; the
    // steps after it give a late picture the chance to arrive as well.
    f.tracker.SetupCamera(640, 480, 30, true);
    f.host.Step(3);
    EXPECT_TRUE(f.host.log.Texts(LogLevel::Error).empty());
}

TEST(FaceTracking, WithoutATrackerTheSurfaceSaysSoAndStaysIdle) {
    FaceScreen f;
    // Cleared before the screen opens, because the surface looks for the tracker when it starts.
    f.host.services.faceTracker = nullptr;
    f.Open({"HeadSurface"});
    f.host.Step(2);
    auto* model = f.host.Get<Object3D>("PictureFrame/HeadSurface");
    // Both calls must cope with the missing tracker. The log below holds the start-up message
    // alone, so neither adds an error, and leaving still changes the screen.
    model->ChangeCamera();
    model->PindahScene("KivoMainMenu");
    EXPECT_EQ(f.host.log.Texts(LogLevel::Error),
              (Calls{"Object3D on 'PictureFrame/HeadSurface': no face tracker; the face is not followed"}));
    f.host.Step();
    EXPECT_EQ(f.host.scene->activeScreen(), "KivoMainMenu");
}

TEST(FaceMask, TheFirstThirtyVerticesFollowTheLandmarksAndTheMaskHidesInTheFrameTheFaceIsLost) {
    FaceScreen f;
    f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({"MaskSurface"});
    f.host.Step(2);
    // The reference is kept over the following frames: the mask rewrites this mesh in place and
    // does not swap in a new one.
    const Mesh& mesh = f.MaskMesh();
    ASSERT_EQ(mesh.vertices().size(), std::size_t(kMaskMeshVertices));
    for (int i = 0; i < 30; ++i) EXPECT_EQ(mesh.vertices()[i], (Vec3{100.f + i, 50.f + 2 * i, 0})) << i;
    // Vertices beyond the landmarks keep the place they have in the mesh asset, z = 5 included.
    for (int i = 30; i < kMaskMeshVertices; ++i)
        EXPECT_EQ(mesh.vertices()[i], (Vec3{1000.f + i, 2000.f + i, 5})) << i;
    EXPECT_TRUE(mesh.isDynamic());
    // Centre and half-size over the moved and the unmoved vertices. In x they run from 100 to
    // 1031, so 565.5 and 465.5; in y from 50 to 2031, so 1040.5 and 990.5; in z from 0 to 5.
    // Bounds left over from before the move would not match.
    EXPECT_EQ(mesh.bounds(), (Bounds{{565.5f, 1040.5f, 2.5f}, {465.5f, 990.5f, 2.5f}}));
    EXPECT_TRUE(f.Visible("PictureFrame/Mask"));

    f.tracker.LoseFace();
    f.host.Step();
    EXPECT_FALSE(f.Visible("PictureFrame/Mask"));
    // Losing the face hides the mask but leaves its vertices at the last landmarks.
    EXPECT_EQ(mesh.vertices()[0], (Vec3{100, 50, 0}));

    f.tracker.ShowFace(Landmarks(300, 10));
    f.host.Step();
    EXPECT_TRUE(f.Visible("PictureFrame/Mask"));
    EXPECT_EQ(mesh.vertices()[0], (Vec3{300, 10, 0}));
    // The last landmark: 300 + 29 and 10 + 2 * 29 = 68.
    EXPECT_EQ(mesh.vertices()[29], (Vec3{329, 68, 0}));
    // The mask works on a copy of its own, so the asset can be used again with its original
    // vertices.
    EXPECT_EQ(f.host.assets.Find<Mesh>("FaceMaskMesh")->vertices()[0], (Vec3{1000, 2000, 5}))
        << "the shipped mesh stays as it was";
}

TEST(FaceMask, AMaskMeshWithFewerThanThirtyVerticesIsRefusedAtSetUp) {
    FaceScreen f(12);
    f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({"MaskSurface"});
    // Several frames with a face in view, yet one message: the mesh is checked once at set-up and
    // not in each frame.
    f.host.Step(4);
    EXPECT_EQ(
        f.host.log.Texts(LogLevel::Error),
        (Calls{
            "FaceMask on 'PictureFrame/MaskSurface': the mask mesh of 'PictureFrame/Mask' has 12 vertices, "
            "needs at least 30 (one per landmark); the mask stays hidden"}));
    EXPECT_FALSE(f.Visible("PictureFrame/Mask"));
    EXPECT_EQ(f.MaskMesh().vertices().size(), 12u);
    // The 12 vertices that do exist are not moved either; a mesh that is too small is left alone
    // as a whole.
    EXPECT_EQ(f.MaskMesh().vertices()[0], (Vec3{1000, 2000, 5}));
}

}  // namespace
}  // namespace kivo::testing
