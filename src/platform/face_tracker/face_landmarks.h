// Faces and their landmarks in one picture: the HOG face detector, the 68-point landmark model, the check
// that a fitted shape is a face, and the fixed mapping from the 68 points to the app's thirty.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo::vision {

// The Debian package's 68-point landmark model, the default of `--face-model`.
inline constexpr const char* kDefaultFaceModelPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

inline constexpr int kShapePointCount = 68;
inline constexpr int kTrackPointCount = 30;

// The 68 points of the common face model, in pixels of the picture they were fitted in (row 0 at the top).
using FaceShape = std::array<cv::Point2f, kShapePointCount>;
// The app's thirty points in the same pixels (the order of docs/face.md).
using TrackShape = std::array<cv::Point2f, kTrackPointCount>;

// Which of the 68 points each of the thirty is (docs/face.md, "Landmark order").
inline constexpr std::array<int, kTrackPointCount> kTrackPointSource = {
    0,  2,  4,  6,  8,  10, 12, 14, 16,  // jaw, the person's right ear to the left through the chin
    17, 19, 21,                          // right eyebrow, outer to inner
    22, 24, 26,                          // left eyebrow, inner to outer
    27, 30, 33,                          // nose bridge top, nose tip, below the nose
    36, 39,                              // right eye, outer and inner corner
    42, 45,                              // left eye, inner and outer corner
    48, 50, 52, 54, 56, 58,              // outer lip from the right corner, upper then lower
    62, 66,                              // inner lip, upper and lower middle: the mouth pair
};
inline constexpr int kMouthUpper = 28;
inline constexpr int kMouthLower = 29;

TrackShape ToTrackShape(const FaceShape& shape);

// The centres of the person's right and left eye (the picture's left and right for an upright face).
cv::Point2f RightEyeCentre(const FaceShape& shape);
cv::Point2f LeftEyeCentre(const FaceShape& shape);

// A face the detector found, with its fitted shape.
struct FoundFace {
    cv::Rect
        box;  // the detector's box, in pixels of the picture (for a face found turned, upright around it)
    FaceShape shape;
};

// How FindFaces looks at a picture.
struct FaceSearch {
    // The picture is resized by this before the detector looks (its smallest face is 80 pixels wide, so 2
    // finds faces from 40).
    double scale = 1.0;
    // Also looks at the picture turned both ways by kTurnedLookDegrees, for heads rolled beyond the
    // detector's own range (about ±40°).
    bool turnedLooks = true;
    // Stops after this many faces.
    std::size_t most = SIZE_MAX;
};

inline constexpr float kTurnedLookDegrees = 35;

class FaceLandmarker {
  public:
    // Loads the landmark model; an error names the path and what is wrong with it.
    static Result<std::unique_ptr<FaceLandmarker>> Load(const std::string& modelPath);
    ~FaceLandmarker();

    // Boxes the HOG detector finds in an 8-bit grey picture, largest first. The detector's smallest face is
    // 80 pixels wide; `scale` resizes the picture first (0.5 halves the work and finds faces from 160).
    std::vector<cv::Rect> Detect(const cv::Mat& grey, double scale = 1.0) const;
    // The 68 points fitted inside a detector-style box of an 8-bit grey picture.
    FaceShape Fit(const cv::Mat& grey, const cv::Rect2f& box) const;
    // The 68 points fitted in a detector-style box `width` pixels wide around `centre`, on the face's
    // own axes: the picture is turned by `roll` (radians, rows growing downwards) to make the box upright.
    FaceShape FitTurned(const cv::Mat& grey, cv::Point2f centre, float width, float roll) const;
    // Whether a fitted shape is a face, and if so its shape refitted upright. The picture is turned and
    // scaled so the shape's eyes lie level at a set distance; fits there from boxes shifted and scaled by
    // 15 % must stay on the same points: on a face the model converges whatever the roll, expression or
    // gaze, on a non-face (a badge, a clock face, a ball) the points follow the box.
    std::optional<FaceShape> ConfirmFace(const cv::Mat& grey, const FaceShape& shape) const;
    // Every face of a picture, largest first, each confirmed with ConfirmFace and tried at three rolls
    // (the box's own and ±kTurnedLookDegrees), so a rolled head the detector boxes is fitted on its axes.
    std::vector<FoundFace> FindFaces(const cv::Mat& grey, const FaceSearch& search = {}) const;

  private:
    struct Models;
    explicit FaceLandmarker(std::unique_ptr<Models> models);
    std::unique_ptr<Models> models_;
};

}  // namespace kivo::vision
