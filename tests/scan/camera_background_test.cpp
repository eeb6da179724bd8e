// The device-camera background (which camera, its picture's shape, mirroring and turn) and pinch zoom of
// the tracker camera.
#include <gtest/gtest.h>

#include "scan/camera_controller.h"
#include "scan/pinch_zoom.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

using Strings = std::vector<std::string>;

// The controller's `background` and `fit` name the same node, so picture, shape, scale and turn
// can all be read from one place. PinchZoom sits beside the controller on the camera node.
constexpr const char* kCameraScreen = R"({"nodes": [
  {"name": "Canvas", "children": [
    {"name": "Background", "components": [{"type": "RawImage"}, {"type": "AspectRatioFitter", "aspectMode": 4}]}]},
  {"name": "Camera", "components": [
    {"type": "CameraController", "background": "Canvas/Background", "fit": "Canvas/Background"},
    {"type": "PinchZoom"}]}
]})";

class CameraScreen : public ::testing::Test {
  protected:
    CameraScreen() { host.AddScreen("Camera", kCameraScreen); }
    // Loads the screen and runs one frame. The controller chooses its device during this, so a
    // test has to fill `host.cameras.list` beforehand.
    void Open() {
        host.Open("Camera");
        host.Step();
    }
    CameraController* controller() const { return host.Get<CameraController>("Camera"); }
    Node* background() const { return host.At("Canvas/Background"); }
    TestHost host;
};

TEST_F(CameraScreen, TheLastFrontFacingDeviceIsOpenedAtScreenSizeAndShown) {
    host.cameras.list = {{"front A", true}, {"rear", false}, {"front B", true}};
    Open();
    // Both front-facing devices are opened in list order, and the later one replaces the earlier.
    // The rear one is not opened at all.
    ASSERT_EQ(host.cameras.opened.size(), 2u);
    EXPECT_EQ(host.cameras.opened[0].device, "front A");
    EXPECT_EQ(host.cameras.opened[1].device, "front B");
    EXPECT_EQ(host.cameras.opened[1].requestedWidth, 1080);
    EXPECT_EQ(host.cameras.opened[1].requestedHeight, 2400);
    auto picture = host.cameras.opened[1].picture;
    EXPECT_EQ(controller()->backCam, picture);
    EXPECT_TRUE(picture->playing);
    // The picture that was replaced must not keep running beside the one shown.
    EXPECT_FALSE(host.cameras.opened[0].picture->playing);
    EXPECT_EQ(host.Get<RawImage>("Canvas/Background")->texture, picture);
    EXPECT_TRUE(controller()->camAvaiable);
    // The line logged is the number of devices: 3 here, and 1 in the next test, where the list
    // holds a single rear camera.
    EXPECT_EQ(host.log.Texts(), (Strings{"3"}));

    // Opening the screen again takes down the earlier one, and its picture has to stop with it.
    host.Open("Camera");
    EXPECT_FALSE(picture->playing) << "the picture stops with its screen";
}

TEST_F(CameraScreen, WithoutAUsableCameraTheBackgroundStaysAsLaidOut) {
    struct Row {
        std::vector<CameraDevice> devices;
        Strings lines;
    };
    // The rows cover an empty device list and a list without a front-facing device. Their log
    // lines differ, but both leave the controller without a picture.
    for (const Row& row :
         {Row{{}, {"Gak ada kamera"}}, Row{{{"rear", false}}, {"1", "gk bsa ktmu kamera belakang"}}}) {
        host.cameras.list = row.devices;
        host.log.Clear();
        Open();
        EXPECT_EQ(host.log.Texts(), row.lines);
        EXPECT_FALSE(controller()->camAvaiable);
        EXPECT_EQ(host.Get<RawImage>("Canvas/Background")->texture, nullptr);
        // The per-frame update would write 1 or -1 into the scale, so a 3 that survives a frame
        // shows that the update was skipped.
        background()->localScale = {3, 3, 3};
        host.Step();
        EXPECT_EQ(background()->localScale, (Vec3{3, 3, 3})) << "no per-frame work without a camera";
    }
}

TEST_F(CameraScreen, TheBackgroundFollowsThePicturesShapeMirroringAndTurnEveryFrame) {
    host.cameras.list = {{"front", true}};
    Open();
    auto picture = host.cameras.opened[0].picture;
    // The picture's properties change only after the screen has opened, so the expectations hold
    // only if the controller reads them again in the next frame.
    picture->w = 1280;
    picture->h = 720;
    picture->mirrored = true;
    picture->angle = 90;
    host.Step();
    EXPECT_FLOAT_EQ(host.Get<AspectRatioFitter>("Canvas/Background")->aspectRatio, 1280.f / 720.f);
    EXPECT_EQ(background()->localScale, (Vec3{1, -1, 1}));
    // Euler angles are read back in the range from 0 to 360, so -90 appears as 270.
    EXPECT_NEAR(background()->localEulerAngles().z, 270, 1e-3) << "turned by -90 degrees";

    // Going back to an upright, unmirrored picture shows that scale and turn are set afresh and do
    // not build up from the frame before.
    picture->mirrored = false;
    picture->angle = 0;
    host.Step();
    EXPECT_EQ(background()->localScale, (Vec3{1, 1, 1}));
    EXPECT_NEAR(background()->localEulerAngles().z, 0, 1e-3);
}

// Two fingers 100 px apart that moved `spread` px further apart since the last frame.
std::vector<Touch> Pinch(float spread) {
    // Each finger takes half of the change. A spread of 20 puts them at -10 and 110 with deltas of
    // -10 and +10, so the distance grew from 100 to 120. A negative spread brings them together.
    const float half = spread / 2;
    return {Touch{0, {-half, 0}, {-half, 0}, TouchPhase::Moved},
            Touch{1, {100 + half, 0}, {half, 0}, TouchPhase::Moved}};
}

// `start` is the level before the frame, `level` the one kept after it and `sent` the value passed
// to the tracker camera. The kept level may have a fraction; the sent one has none.
struct ZoomCase {
    const char* what;
    float start;
    float maxZoom;
    float spread;
    float level;
    float sent;
};

class PinchZooms : public CameraScreen, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(PinchZooms, MoveTheLevelAndSendItCutToAWholeNumber) {
    const ZoomCase& c = GetParam();
    Open();
    auto* zoom = host.Get<PinchZoom>("Camera");
    zoom->CurrentCameraZoom = c.start;
    // The limit is set after the screen has opened, so it takes effect only if it is read when the
    // pinch is handled.
    host.tracker.trackerCamera.maxZoom = c.maxZoom;
    host.input.SetTouches(Pinch(c.spread));
    host.Step();
    EXPECT_NEAR(zoom->CurrentCameraZoom, c.level, 1e-4f);
    // Comparing the whole list also proves that one frame of pinching sends one value, and that
    // opening the screen sent none.
    EXPECT_EQ(host.tracker.trackerCamera.zooms, (std::vector<float>{c.sent}));
}

// A change of 20 px is worth one level. From 1.97 it gives 2.97, sent as 2. From 0.5 downwards it
// gives -0.5, held at 0, and from 9.5 upwards 10.5, held at 10. With a maximum of 0 both limits
// meet, and 0 is still sent.
INSTANTIATE_TEST_SUITE_P(Cases, PinchZooms,
                         ::testing::Values(ZoomCase{"Spread20RaisesByOne", 0, 10, 20, 1.0f, 1},
                                           ZoomCase{"Together20LowersByOne", 2, 10, -20, 1.0f, 1},
                                           ZoomCase{"LevelKeepsTheFraction", 1.97f, 10, 20, 2.97f, 2},
                                           ZoomCase{"HoldsAtZero", 0.5f, 10, -20, 0, 0},
                                           ZoomCase{"HoldsAtTheMaximum", 9.5f, 10, 20, 10, 10},
                                           ZoomCase{"ACameraWithoutZoomStaysAtZero", 0, 0, 20, 0, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CameraScreen, PinchingContinuesFromTheKeptLevel) {
    Open();
    auto* zoom = host.Get<PinchZoom>("Camera");
    zoom->CurrentCameraZoom = 1.97f;
    host.input.SetTouches(Pinch(20));
    // The same touches count again in the second frame, so the level goes 1.97, 2.97, 3.97 and the
    // camera gets 2, then 3. Carrying on from the cut value would end at 3.
    host.Step(2);
    EXPECT_NEAR(zoom->CurrentCameraZoom, 3.97f, 1e-4f);
    EXPECT_EQ(host.tracker.trackerCamera.zooms, (std::vector<float>{2, 3}));
}

TEST_F(CameraScreen, OneOrThreeTouchesChangeNothing) {
    Open();
    auto* zoom = host.Get<PinchZoom>("Camera");
    zoom->CurrentCameraZoom = 2.5f;
    std::vector<Touch> three = Pinch(20);
    three.push_back(Touch{2, {50, 50}, {5, 5}, TouchPhase::Moved});
    // The first two of the three touches would be a valid pinch by themselves, so this checks that
    // the number of touches must be exactly two.
    for (const auto& touches : {std::vector<Touch>{Pinch(20)[0]}, three}) {
        host.input.SetTouches(touches);
        host.Step();
    }
    EXPECT_FLOAT_EQ(zoom->CurrentCameraZoom, 2.5f);
    EXPECT_TRUE(host.tracker.trackerCamera.zooms.empty());
}

}  // namespace
}  // namespace kivo::testing
