// The head-anchored model: calibration, the model camera's viewport and field of view, the head anchor's
// pose and scale, the mouth, and the face items as the face is found and lost.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "face/face_ar_manager.h"
#include "face/object_3d.h"
#include "face_screen.h"
#include "host/camera.h"
#include "support/expect_near.h"

namespace kivo::testing {
namespace {

// The angle in degrees under which a length in pixels is seen at a focal length in pixels. For 640
// at 4800 it is 2 * atan(320 / 4800), about 7.63.
float FieldOfView(float size, float focalLength) {
    return 2 * std::atan(size / (2 * focalLength)) * 180 / std::numbers::pi_v<float>;
}

// Records "node:shown" and "node:hidden" as the nodes it sits on change, in one list.
class VisibilityRecorder : public Component {
  public:
    void OnEnable() override { events.push_back(node().name + ":shown"); }
    void OnDisable() override { events.push_back(node().name + ":hidden"); }
    // Shared by the recorders on different nodes, because a test needs the order of changes across
    // nodes. It outlives a test, so it has to be cleared before the part that is compared.
    static std::vector<std::string> events;
};
std::vector<std::string> VisibilityRecorder::events;

Object3D& Model(const FaceScreen& f) {
    return *f.host.Get<Object3D>("PictureFrame/HeadSurface");
}
FaceARManager& Items(const FaceScreen& f) {
    return *f.host.Get<FaceARManager>("ARCamera/HeadAnchor/FaceARManager");
}
// Ends in a slash, so an item's name can be appended directly.
constexpr const char* kItems = "ARCamera/HeadAnchor/FaceARManager/";

// The anchor's position after the picture's turn, written out by hand so the test does not repeat
// the calculation it checks.
struct PoseCase {
    const char* name;
    int rotate;
    Vec3 anchorPosition;
};

class HeadPose : public ::testing::TestWithParam<PoseCase> {};

TEST_P(HeadPose, PosesTheAnchorFromThePoseTurnedWithThePicture) {
    const PoseCase& c = GetParam();
    FaceScreen f;
    // Three different angles, and three different scales in the pose, so that a swapped axis or a
    // wrong order of rotations cannot go unnoticed.
    const Quat headTurn = Quat::Euler(10, 20, 30);
    const Mat4 pose = Mat4::TRS({10, 20, 300}, headTurn, {2, 3, 4});
    f.tracker.headPose = pose.m;
    f.tracker.faceScale = {1.5f, 0.5f, 2};
    f.tracker.liveRotation = c.rotate;
    f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({"HeadSurface"});
    f.host.Step(2);

    Object3D& model = Model(f);
    ExpectNear(model.adjustMatrix, Mat4::RotationZ(float(c.rotate)));
    // The first column of a rotation matrix is where the x axis ends up, so the model and the
    // picture frame are seen to turn by the same amount in the same direction.
    ExpectNear(f.Frame()->rotation() * Vec3{1, 0, 0}, model.adjustMatrix.Column(0));
    // The turn stands on the left, so it is applied after the pose and swings the head around the
    // camera's axis. On the right it would turn the head about its own axis and leave its position
    // as it was.
    ExpectNear(model.ARM, Mat4::RotationZ(float(c.rotate)) * pose);

    Node* anchor = f.host.At("ARCamera/HeadAnchor");
    ExpectNear(anchor->localPosition, c.anchorPosition);
    // Compared by the angle between the two rotations, since a quaternion and its negative
    // describe the same turn and comparing the components could fail on a correct result.
    EXPECT_LT(Quat::Angle(anchor->localRotation, Quat::AngleAxis(float(c.rotate), {0, 0, 1}) * headTurn),
              0.1f);
    // The turn does not change the pose's scale. The helmet takes its scale from the tracker's
    // faceScale, here doubled: 1.5, 0.5 and 2 become 3, 1 and 4.
    ExpectNear(anchor->localScale, {2, 3, 4});
    ExpectNear(f.host.At("ARCamera/HeadAnchor/Helmet")->localScale, {3, 1, 4});
    // The pose must be asked for with the same camera matrix the model calculates with, or the
    // head would not line up with the picture.
    EXPECT_EQ(f.tracker.lastPoseIntrinsics, model.intrinsic_camera_matrix);
}

// A quarter turn takes (x, y) to (-y, x), so (10, 20) becomes (-20, 10). The depth of 300 is not
// touched.
INSTANTIATE_TEST_SUITE_P(Rotations, HeadPose,
                         ::testing::Values(PoseCase{"Upright", 0, {10, 20, 300}},
                                           PoseCase{"TurnedAQuarter", 90, {-20, 10, 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The visible half-height depends on both shapes, the screen's and the picture's, so each case
// gives both.
struct ViewportCase {
    const char* name;
    ScreenOrientation orientation;
    int screenWidth, screenHeight, pictureWidth, pictureHeight;
    float visibleHalfHeight;  // of the picture, the main camera's orthographic size
};

class ModelCamera : public ::testing::TestWithParam<ViewportCase> {};

// The model camera draws over the whole screen and sees the part of the picture the main camera shows.
TEST_P(ModelCamera, CoversTheScreenAndSeesThePartOfThePictureInView) {
    const ViewportCase& c = GetParam();
    FaceScreen f;
    f.host.screen.Hold(c.orientation, c.screenWidth, c.screenHeight);
    // The picture's size is set on the tracker before the launch, so the calibration already
    // starts from it.
    f.tracker.launchWidth = c.pictureWidth;
    f.tracker.launchHeight = c.pictureHeight;
    f.Open({"HeadSurface"});
    f.host.Step(2);

    const Object3D& model = Model(f);
    const Camera& camera = *f.host.Get<Camera>("ARCamera");
    EXPECT_FLOAT_EQ(camera.rect.x, 0);
    EXPECT_FLOAT_EQ(camera.rect.y, 0);
    EXPECT_FLOAT_EQ(camera.rect.width, 1);
    EXPECT_FLOAT_EQ(camera.rect.height, 1);
    EXPECT_FLOAT_EQ(Camera::Main(*f.host.scene)->orthographicSize, c.visibleHalfHeight);
    // These two describe the whole picture, whatever part of it the screen shows.
    EXPECT_FLOAT_EQ(model._fovx, FieldOfView(float(c.pictureWidth), 4800));
    EXPECT_FLOAT_EQ(model._fovy, FieldOfView(float(c.pictureHeight), 4800));
    // The camera's own angle covers the visible height alone. For 640 x 480 on a 16:9 screen that
    // is 360 of 480 pixels, about 4.30 degrees in place of 5.72. With the full angle the model
    // would be drawn too small against the picture.
    EXPECT_NEAR(camera.fieldOfView, FieldOfView(2 * c.visibleHalfHeight, 4800), 1e-4f);
}

// 640 x 480 on 1920 x 1080 shows 320 / (16 / 9) = 180 to each side of the centre. In the last case
// the full height fits, half of 640, because 240 / 0.5625 = 427 is more than the picture has.
INSTANTIATE_TEST_SUITE_P(
    Screens, ModelCamera,
    ::testing::Values(ViewportCase{"LandscapeWiderThanThePicture", ScreenOrientation::LandscapeLeft, 1920,
                                   1080, 640, 480, 180},
                      ViewportCase{"LandscapeOfThePicturesShape", ScreenOrientation::LandscapeRight, 1920,
                                   1080, 1280, 720, 360},
                      ViewportCase{"Portrait", ScreenOrientation::Portrait, 1080, 1920, 640, 480, 240},
                      ViewportCase{"PortraitWithATallPicture", ScreenOrientation::PortraitUpsideDown, 1080,
                                   1920, 480, 640, 320}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadAnchor, CalibratesWithTheLayoutsFocalLengthAndThePicturesCentre) {
    FaceScreen f;
    f.tracker.launchWidth = 1280;
    f.tracker.launchHeight = 720;
    f.Open({"HeadSurface"});
    f.host.Step(2);
    // A 3 x 3 camera matrix row by row: the focal length on the diagonal and the picture's centre,
    // half of 1280 x 720, in the last column.
    const std::array<float, 9> expected{4800, 0, 640, 0, 4800, 360, 0, 0, 1};
    EXPECT_EQ(Model(f).intrinsic_camera_matrix, expected);
    EXPECT_EQ(f.tracker.lastCalibrationIntrinsics, expected);
}

// The threshold is 13 * eyeDistance / 65, a fifth of the eye distance.
struct MouthCase {
    float eyeDistance;  // between the outer eye corners, dots 18 and 21
    float gap;          // between the inner lips, dots 28 and 29
    bool open;
};

class Mouth : public ::testing::TestWithParam<MouthCase> {};

// The lip gap is judged against 13 units at an eye distance of 65, scaled with the face: a face far from the
// camera, one at the size the rule was made for, and one near it.
TEST_P(Mouth, OpensWhenTheLipsPartFurtherThanTheRuleScaledWithTheFace) {
    const MouthCase c = GetParam();
    FaceScreen f;
    // Point i takes the places 2i and 2i + 1. The eye corners get the same y and the lips the same
    // x, so each distance is exactly the number given in the case.
    auto points = Landmarks(100, 50);
    points[2 * 18] = 150;
    points[2 * 18 + 1] = 120;
    points[2 * 21] = 150 + c.eyeDistance;
    points[2 * 21 + 1] = 120;
    points[56] = 200;
    points[57] = 100;
    points[58] = 200;
    points[59] = 100 + c.gap;
    f.tracker.ShowFace(points);
    f.Open({"HeadSurface"});
    Items(f).SelectedFaceAR("Zephra_2");
    f.host.Step(2);
    EXPECT_EQ(f.Visible(std::string(kItems) + "Zephra_2/OpenMouth"), c.open)
        << "eyes " << c.eyeDistance << " apart, lips " << c.gap;
    // An item whose name merely begins with the chosen one's must not open its mouth as well.
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Zephra_2x/OpenMouth"));
    const auto& dots = Model(f)._marker2d;
    ASSERT_EQ(dots.size(), 30u);
    EXPECT_EQ(f.host.At("PictureFrame/Anchor2D")->childCount(), 30u);
    // The dots are moved to the landmarks although they are not shown, as the positions checked
    // below tell.
    for (const Ref<Node>& dot : dots) EXPECT_FALSE(dot->activeSelf()) << "the dots stay hidden";
    EXPECT_EQ(dots[29]->localPosition, (Vec3{200, 100 + c.gap, 0}));
    EXPECT_EQ(dots[0]->localScale, (Vec3{5, 5, 5}));
}

// Each size is tried at its threshold or on both sides of it. The gap of 14 at 130 would count as
// open under a fixed limit of 13, and 8 at 32.5 as closed.
INSTANTIATE_TEST_SUITE_P(FaceSizes, Mouth,
                         ::testing::Values(
                             // At the rule's own size: 13 exactly is closed, strictly more is open.
                             MouthCase{65, 13, false}, MouthCase{65, 13.01f, true},
                             // Far away, half the size: 6.5 is the threshold, so 8 is open.
                             MouthCase{32.5f, 6.5f, false}, MouthCase{32.5f, 8, true},
                             // Near, twice the size: parted lips of 14 are still closed, 26.01 open.
                             MouthCase{130, 14, false}, MouthCase{130, 26, false},
                             MouthCase{130, 26.01f, true}));

TEST(HeadAnchor, FindingTheFaceHidesTheScanFrameThenEveryItemThenShowsTheChosenOneInOneFrame) {
    FaceScreen f;
    f.Open({"HeadSurface"});
    Items(f).SelectedFaceAR("Zephra_2");
    f.host.Step(3);
    EXPECT_TRUE(f.Visible("Canvas/FrameScan"));
    EXPECT_FALSE(f.Visible(std::string(kItems) + "Zephra_2")) << "no face: the chosen item hides";
    // An item that was not chosen is on at this point, which gives the "hide every item" step
    // something to hide.
    ASSERT_TRUE(f.Visible(std::string(kItems) + "Mosswen_1"));
    ASSERT_FALSE(Object3D::faceDetected);

    for (const std::string& path : {std::string("Canvas/FrameScan"), std::string(kItems) + "Zephra_2x",
                                    std::string(kItems) + "Zephra_2", std::string(kItems) + "Mosswen_1",
                                    std::string(kItems) + "Aqualis_1"})
        f.host.At(path)->AddComponent(std::make_unique<VisibilityRecorder>(), TypeOf<VisibilityRecorder>());
    // Attaching a recorder to an active node may report it as shown, so the list is emptied after
    // the recorders are in place.
    VisibilityRecorder::events.clear();

    f.tracker.ShowFace(Landmarks(100, 50));
    f.host.Step();
    // Zephra_2x and Aqualis_1 carry recorders too and are missing here: they do not change, not
    // even for a moment within the frame.
    EXPECT_EQ(VisibilityRecorder::events,
              (std::vector<std::string>{"FrameScan:hidden", "Mosswen_1:hidden", "Zephra_2:shown"}));
    EXPECT_TRUE(Object3D::faceDetected);

    VisibilityRecorder::events.clear();
    f.host.Step();
    EXPECT_TRUE(VisibilityRecorder::events.empty()) << "while the face stays, the items are left alone";

    f.tracker.LoseFace();
    f.host.Step();
    // The scan frame returns before the chosen item goes. Mosswen_1, hidden when the face was
    // found, does not come back.
    EXPECT_EQ(VisibilityRecorder::events, (std::vector<std::string>{"FrameScan:shown", "Zephra_2:hidden"}));
    EXPECT_FALSE(Object3D::faceDetected);
}

TEST(HeadAnchor, Object3DAndObject3D1KeepTheirOwnFaceFoundFlags) {
    FaceScreen f;
    f.tracker.ShowFace(Landmarks(100, 50));
    f.Open({"HeadSurface"});
    f.host.Step(2);
    EXPECT_TRUE(Object3D::faceDetected);
    EXPECT_FALSE(Object3D1::faceDetected);

    // The first surface is switched off while its flag is true. With nothing updating it any more
    // the flag stays that way, and the second surface must not touch it.
    f.Surface("HeadSurface")->SetActive(false);
    f.Surface("HeadSurface1")->SetActive(true);
    f.tracker.LoseFace();
    f.host.Step(2);
    // Makes sure the second model is running, so that its flag being false means no face and not a
    // model that has yet to start.
    ASSERT_TRUE(f.host.Get<Object3D1>("PictureFrame/HeadSurface1")->initDone);
    EXPECT_FALSE(Object3D1::faceDetected);
    EXPECT_TRUE(Object3D::faceDetected);

    f.tracker.ShowFace(Landmarks(100, 50));
    f.host.Step();
    EXPECT_TRUE(Object3D1::faceDetected);
    EXPECT_FALSE(f.Visible("Canvas/FrameScan"));
}

}  // namespace
}  // namespace kivo::testing
