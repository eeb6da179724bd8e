// Head pose by solvePnP against the mean face, the face's proportions and the fields of view.
#include "platform/face_tracker/face_pose.h"

#include <cmath>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <vector>

namespace kivo::vision {

namespace {

// The app's frames (y up) and OpenCV's (y down) differ by this mirror of y, on both sides of the pose.
const cv::Matx33d kFlipY(1, 0, 0, 0, -1, 0, 0, 0, 1);

// The rigid points used for the pose: the upper jaw, brows, nose and eye corners (not the mouth and chin,
// which move when the mouth opens).
constexpr std::array<int, 17> kRigidPoints = {0, 1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

}  // namespace

const std::array<cv::Point3f, kTrackPointCount>& MeanFacePoints() {
    // An average adult face: eyes 90 mm apart at their outer corners, 140 mm between the ears, 118 mm from
    // the nose bridge to the chin, the nose tip 22 mm in front of the bridge.
    static const std::array<cv::Point3f, kTrackPointCount> points = {{
        {72, -10, -90},  {68, -42, -80},  {58, -72, -62},  {40, -98, -35},
        {0, -118, -15},                                                      // jaw, right half
        {-40, -98, -35}, {-58, -72, -62}, {-68, -42, -80}, {-72, -10, -90},  // jaw, left half
        {50, 13, -22},   {30, 20, -6},    {10, 16, 0},                       // right brow
        {-10, 16, 0},    {-30, 20, -6},   {-50, 13, -22},                    // left brow
        {0, 0, 0},       {0, -38, 22},    {0, -50, 8},                       // nose
        {45, -5, -22},   {15, -5, -10},   {-15, -5, -10},  {-45, -5, -22},   // eye corners
        {25, -75, -8},   {8, -66, 5},     {-8, -66, 5},    {-25, -75, -8},
        {-9, -86, 2},    {9, -86, 2},  // lips
        {0, -72, 3},     {0, -74, 3},  // inner lips
    }};
    return points;
}

std::array<float, 16> HeadPose::ColumnMajor() const {
    std::array<float, 16> m{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[std::size_t(r + 4 * c)] = float(rotation(r, c));
    for (int r = 0; r < 3; ++r) m[std::size_t(12 + r)] = float(translation[r]);
    m[15] = 1;
    return m;
}

std::optional<HeadPose> SolveHeadPose(const TrackShape& points, const cv::Matx33d& intrinsics,
                                      const std::optional<HeadPose>& guess) {
    std::vector<cv::Point3d> model;
    std::vector<cv::Point2d> image;
    for (int i : kRigidPoints) {
        const cv::Point3f p = MeanFacePoints()[std::size_t(i)];
        model.emplace_back(p.x, -p.y, p.z);  // into OpenCV's y-down frame
        image.emplace_back(points[std::size_t(i)].x, points[std::size_t(i)].y);
    }
    cv::Vec3d rvec, tvec;
    bool useGuess = false;
    if (guess && guess->translation[2] > 0) {
        cv::Rodrigues(cv::Mat(kFlipY * guess->rotation * kFlipY), rvec);
        tvec = kFlipY * guess->translation;
        useGuess = true;
    }
    try {
        if (!cv::solvePnP(model, image, intrinsics, cv::noArray(), rvec, tvec, useGuess,
                          cv::SOLVEPNP_ITERATIVE))
            return std::nullopt;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    if (!(tvec[2] > 0) || !std::isfinite(tvec[0] + tvec[1] + tvec[2])) return std::nullopt;
    cv::Matx33d rotation;
    cv::Rodrigues(rvec, rotation);
    return HeadPose{kFlipY * rotation * kFlipY, kFlipY * tvec};
}

cv::Vec3f FaceScale(const TrackShape& points, const cv::Matx33d& K, const HeadPose& pose) {
    // Each rigid point seen at the depth its mean-face point has in this pose, carried back into the head
    // frame; the least-squares factors that map the mean face's x and y onto those positions.
    double xx = 0, xm = 0, yy = 0, ym = 0;
    cv::Point3d meanCentre{0, 0, 0}, seenCentre{0, 0, 0};
    std::vector<cv::Point3d> means, seen;
    for (int i : kRigidPoints) {
        const cv::Point3f m = MeanFacePoints()[std::size_t(i)];
        const cv::Vec3d inCamera = pose.rotation * cv::Vec3d(m.x, m.y, m.z) + pose.translation;
        const double z = inCamera[2];
        const cv::Point2f p = points[std::size_t(i)];
        // Picture rows grow downwards, the camera's y upwards.
        const cv::Vec3d ray((p.x - K(0, 2)) * z / K(0, 0), -(p.y - K(1, 2)) * z / K(1, 1), z);
        const cv::Vec3d back = pose.rotation.t() * (ray - pose.translation);
        means.emplace_back(m.x, m.y, m.z);
        seen.emplace_back(back[0], back[1], back[2]);
        meanCentre += means.back();
        seenCentre += seen.back();
    }
    meanCentre *= 1.0 / double(means.size());
    seenCentre *= 1.0 / double(seen.size());
    for (std::size_t i = 0; i < means.size(); ++i) {
        const cv::Point3d m = means[i] - meanCentre, s = seen[i] - seenCentre;
        xx += m.x * m.x;
        xm += m.x * s.x;
        yy += m.y * m.y;
        ym += m.y * s.y;
    }
    const float sx = float(xm / xx), sy = float(ym / yy);
    return {sx, sy, (sx + sy) / 2};
}

cv::Vec2f FieldsOfView(const cv::Matx33d& K, float width, float height) {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    return {float(2 * std::atan(width / (2 * K(0, 0))) * kDegrees),
            float(2 * std::atan(height / (2 * K(1, 1))) * kDegrees)};
}

}  // namespace kivo::vision
