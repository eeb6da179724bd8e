// Head pose, face scale and fields of view: exact on a projected mean face, right on the portrait
// (frontal, and turned in the picture), and read the way the head-anchored model reads them.
#include "platform/face_tracker/face_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "face_fixture.h"
#include "host/math.h"
#include "platform/camera/face_demo_feed.h"
#include "platform/face_tracker/face_tracking.h"

namespace kivo::vision {
namespace {

using testing::Portrait;
using testing::SharedLandmarker;

constexpr double kDegrees = 180 / std::numbers::pi;
const cv::Size kFrame(640, 480);
const cv::Matx33d kCamera(600, 0, 320, 0, 600, 240, 0, 0, 1);

double AngleBetween(cv::Vec3d a, cv::Vec3d b) {
    return std::acos(std::clamp(a.dot(b) / (cv::norm(a) * cv::norm(b)), -1.0, 1.0)) * kDegrees;
}

// The rotation of the app's frame (y up, left-handed) about an axis by degrees, as Mat4 builds them.
cv::Matx33d Turn(char axis, double degrees) {
    const double a = degrees / kDegrees, c = std::cos(a), s = std::sin(a);
    if (axis == 'x') return {1, 0, 0, 0, c, -s, 0, s, c};
    if (axis == 'y') return {c, 0, s, 0, 1, 0, -s, 0, c};
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// Projects the mean face (its x and y stretched) through the camera in picture rows.
TrackShape Project(const HeadPose& pose, const cv::Matx33d& K, float stretchX = 1, float stretchY = 1) {
    TrackShape points;
    for (int i = 0; i < kTrackPointCount; ++i) {
        cv::Point3f m = MeanFacePoints()[std::size_t(i)];
        const cv::Vec3d c = pose.rotation * cv::Vec3d(m.x * stretchX, m.y * stretchY, m.z) + pose.translation;
        points[std::size_t(i)] = {float(K(0, 2) + K(0, 0) * c[0] / c[2]),
                                  float(K(1, 2) - K(1, 1) * c[1] / c[2])};
    }
    return points;
}

const cv::Matx33d kFacingCamera = Turn('y', 180);

TEST(FacePose, RecoversTheKnownPoseOfAProjectedMeanFace) {
    const struct {
        const char* name;
        cv::Matx33d rotation;
        cv::Vec3d translation;
    } cases[] = {
        {"frontal", kFacingCamera, {0, 0, 600}},
        {"turned 25 degrees to its left", kFacingCamera * Turn('y', 25), {40, -20, 550}},
        {"nodding down 15 degrees", kFacingCamera * Turn('x', 15), {-30, 10, 700}},
        {"tilted 30 degrees in the picture", Turn('z', 30) * kFacingCamera, {0, 0, 500}},
    };
    for (const auto& c : cases) {
        const HeadPose truth{c.rotation, c.translation};
        auto solved = SolveHeadPose(Project(truth, kCamera), kCamera);
        ASSERT_TRUE(solved) << c.name;
        const cv::Matx33d error = solved->rotation * truth.rotation.t();
        const double degrees = std::acos(std::clamp((cv::trace(error) - 1) / 2, -1.0, 1.0)) * kDegrees;
        EXPECT_LT(degrees, 0.5) << c.name;
        EXPECT_LT(cv::norm(solved->translation - truth.translation), 1.0) << c.name;
        // The face scale is the face's proportions against the mean face: 1 for the mean face itself.
        const cv::Vec3f scale = FaceScale(Project(truth, kCamera), kCamera, *solved);
        EXPECT_NEAR(scale[0], 1, 0.01) << c.name;
        EXPECT_NEAR(scale[1], 1, 0.01) << c.name;
    }
    // A face a tenth wider than the mean face, and as high.
    const HeadPose frontal{kFacingCamera, {0, 0, 600}};
    const TrackShape wide = Project(frontal, kCamera, 1.1f, 1.0f);
    auto solved = SolveHeadPose(wide, kCamera);
    ASSERT_TRUE(solved);
    const cv::Vec3f scale = FaceScale(wide, kCamera, *solved);
    EXPECT_NEAR(scale[0] / scale[1], 1.1, 0.02) << scale;
}

TEST(FacePose, FieldsOfViewFollowThePinholeCamera) {
    const cv::Vec2f fov = FieldsOfView(cv::Matx33d(5120, 0, 320, 0, 5120, 240, 0, 0, 1), 640, 480);
    EXPECT_NEAR(fov[0], 2 * std::atan(640.0 / 10240) * kDegrees, 1e-4);  // 7.15°
    EXPECT_NEAR(fov[1], 2 * std::atan(480.0 / 10240) * kDegrees, 1e-4);  // 5.37°
}

// Tracks the portrait turned in the picture, the turn reached over a second and then held.
std::optional<HeadPose> PoseOfPortrait(float turnDegrees) {
    FaceTrackingCore core(SharedLandmarker());
    cv::Mat frame;
    for (int i = 0; i < 60; ++i) {
        PortraitPlacement p;
        p.turnDegrees = turnDegrees * std::min(1.f, float(i) / 30);
        DrawPortrait(Portrait(), kFrame, p, frame);
        if (!core.Process(frame, 1.0 / 30).tracked) return std::nullopt;
    }
    return SolveHeadPose(core.result().points, kCamera);
}

TEST(FacePose, ThePortraitLooksIntoTheCameraAndTurnsWithThePicture) {
    auto frontal = PoseOfPortrait(0);
    ASSERT_TRUE(frontal);
    // The head's forward axis (out through the nose) points back along the camera's axis.
    const cv::Vec3d forward(frontal->rotation(0, 2), frontal->rotation(1, 2), frontal->rotation(2, 2));
    const double offAxis = AngleBetween(forward, {0, 0, -1});
    std::printf("[ frontal  ] forward axis %.1f degrees off the camera's axis\n", offAxis);
    EXPECT_LT(offAxis, 10);

    for (float turn : {-20.f, 15.f, 30.f}) {
        auto turned = PoseOfPortrait(turn);
        ASSERT_TRUE(turned) << turn;
        // Turning the picture counterclockwise by θ turns the pose by θ about the viewing axis (+z).
        const cv::Matx33d change = turned->rotation * frontal->rotation.t();
        const double about = std::atan2(change(1, 0), change(0, 0)) * kDegrees;
        const cv::Vec3d axisZ(change(0, 2), change(1, 2), change(2, 2));
        std::printf("[ turn %+3.0f ] pose turned %.1f degrees about z\n", turn, about);
        EXPECT_NEAR(about, turn, 5);
        EXPECT_LT(AngleBetween(axisZ, {0, 0, 1}), 5) << "the turn stays in the picture's plane";
    }
}

}  // namespace
}  // namespace kivo::vision
