// Head pose, face scale and fields of view from the thirty points, against a mean adult face.
//
// The head frame (the frame of the mean face): origin at the top of the nose bridge, +x towards the
// person's right, +y towards the top of the head, +z out through the nose, in millimetres. The camera
// frame is the app's model-camera frame: +x to the picture's right, +y to its top, +z along the viewing
// direction (into the picture); both are left-handed, as the app's scene is. A face looking straight into
// the camera therefore has a pose turned half a turn about y: its +z points back along the camera's -z.
#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <optional>

#include "platform/face_tracker/face_landmarks.h"

namespace kivo::vision {

// The mean face: where each of the thirty points lies in the head frame, in millimetres.
const std::array<cv::Point3f, kTrackPointCount>& MeanFacePoints();

// A pose in the app's camera frame: rotation columns are the head's axes, translation in millimetres.
struct HeadPose {
    cv::Matx33d rotation = cv::Matx33d::eye();
    cv::Vec3d translation{0, 0, 0};
    // The 4 × 4 matrix column by column (element = row + 4 × column, translation in 12 to 14).
    std::array<float, 16> ColumnMajor() const;
};

// Solves the pose of the face whose thirty points (pixels, row 0 at the top) are given, as seen through a
// camera with the intrinsics K (row by row, its centre measured from the top-left corner) and no lens
// distortion. `guess` is the pose of the previous frame, for a steadier solution; none when the fit
// fails. Only the points that keep still on a moving face are used: eyes, brows, nose and the upper jaw.
std::optional<HeadPose> SolveHeadPose(const TrackShape& points, const cv::Matx33d& intrinsics,
                                      const std::optional<HeadPose>& guess = std::nullopt);

// The face's proportions against the mean face at that pose: width (x) and height (y) of the fitted face
// over the mean face's, the overall size being taken up by the pose's distance; z is the mean of the two.
cv::Vec3f FaceScale(const TrackShape& points, const cv::Matx33d& intrinsics, const HeadPose& pose);

// Horizontal and vertical field of view in degrees of a width × height picture through the intrinsics.
cv::Vec2f FieldsOfView(const cv::Matx33d& intrinsics, float width, float height);

}  // namespace kivo::vision
