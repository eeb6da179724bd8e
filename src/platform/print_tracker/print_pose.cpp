// Planar pose from four corners (OpenCV's IPPE solver), turned from OpenCV's right-handed y-down camera
// frame into the scene's left-handed y-up one.
#include "platform/print_tracker/print_pose.h"

#include <cmath>
#include <opencv2/calib3d.hpp>

namespace kivo::vision {

std::optional<Mat4> PoseFromCorners(const Quad& corners, const CameraIntrinsics& camera, float widthMetres,
                                    float heightMetres) {
    if (camera.fx <= 0 || camera.fy <= 0) return std::nullopt;
    // The print in a right-handed frame laid like the picture: x to its right edge, y to its bottom edge,
    // z into its face. (With y to the top the corners map by a reflection, which the solver can get wrong
    // for a print seen head-on.)
    const float w = widthMetres / 2, h = heightMetres / 2;
    const std::vector<cv::Point3f> object = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    const std::vector<cv::Point2f> image(corners.begin(), corners.end());
    const cv::Matx33d k(camera.fx, 0, camera.cx, 0, camera.fy, camera.cy, 0, 0, 1);
    cv::Vec3d rvec, tvec;
    if (!cv::solvePnP(object, image, k, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE))
        return std::nullopt;
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    if (!(tvec[2] > 0)) return std::nullopt;
    // Scene image axes in that frame: x = x, y (out of the face) = -z, z (to the top) = -y; then the camera's
    // y flips from down to up.
    const int fromColumn[3] = {0, 2, 1};
    const double sign[3] = {1, -1, -1};
    Mat4 pose = Mat4::Identity();
    for (int c = 0; c < 3; ++c) {
        pose(0, c) = float(sign[c] * r(0, fromColumn[c]));
        pose(1, c) = float(-sign[c] * r(1, fromColumn[c]));
        pose(2, c) = float(sign[c] * r(2, fromColumn[c]));
    }
    pose(0, 3) = float(tvec[0]);
    pose(1, 3) = float(-tvec[1]);
    pose(2, 3) = float(tvec[2]);
    return pose;
}

CameraIntrinsics DefaultIntrinsics(int width, int height, float horizontalFieldOfViewDegrees) {
    CameraIntrinsics c;
    c.width = width;
    c.height = height;
    c.fx = c.fy = float(0.5 * width / std::tan(horizontalFieldOfViewDegrees * 3.14159265358979323846 / 360));
    c.cx = width / 2.f;
    c.cy = height / 2.f;
    return c;
}

}  // namespace kivo::vision
