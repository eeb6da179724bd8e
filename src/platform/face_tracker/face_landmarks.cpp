// The face detector and landmark model behind FaceLandmarker, and the 68 → 30 mapping.
#include "platform/face_tracker/face_landmarks.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "platform/face_tracker/compact_landmark_model.h"

namespace kivo::vision {

namespace {

constexpr float kSameFaceOverlap = 0.3f;  // boxes overlapping more than this are one face

// The upright crop that turned fits and the face check work in: a detector-style box kCropBoxWidth wide
// at kCropBoxCentre, which puts a face's eyes about 64 pixels apart, so the model's whole-pixel points
// round by under 1 % of the eye distance.
constexpr int kCropSide = 320;
constexpr float kCropBoxWidth = 131;
const cv::Point2f kCropBoxCentre(160, 157);
// Where the detector's box sits on an upright face, in eye distances from the eye midpoint (measured on
// the portrait: 2.05 wide, its centre 0.45 below the eyes).
constexpr float kBoxWidthInEyes = 2.05f;
constexpr float kBoxBelowEyes = 0.45f;
// The face check moves and scales the box by this share of its width, and gives the face up when its
// points follow the box by more than kFollowLimit: the share of the shift the inner points move plus the
// share of the scaling they take on. Measured on the hard cases of the portrait (rolled to ±40°, smiling,
// looking down, darkened ×0.4, on the shared photos): at most 0.31; on the badge, a shirt button, a clock
// face and a ball, on grey and on the photos: 0.69 and more.
constexpr float kCheckNudge = 0.15f;
constexpr float kFollowLimit = 0.5f;

float Distance(cv::Point2f a, cv::Point2f b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

cv::Point2f Mean(const FaceShape& shape, int first, int count) {
    cv::Point2f sum{0, 0};
    for (int i = first; i < first + count; ++i) sum += shape[std::size_t(i)];
    return sum / float(count);
}

float Overlap(const cv::Rect& a, const cv::Rect& b) {
    const float common = float((a & b).area());
    return common / float(std::min(a.area(), b.area()) + 1);
}

cv::Point2f Apply(const cv::Matx23f& a, cv::Point2f p) {
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2), a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2)};
}

// Turns the picture by −roll about `centre` and scales it by `scale`, putting `centre` at `to`.
cv::Matx23f TurnAbout(cv::Point2f centre, float roll, float scale, cv::Point2f to) {
    const float c = std::cos(roll) * scale, s = std::sin(roll) * scale;
    return {c, s, to.x - (c * centre.x + s * centre.y), -s, c, to.y - (-s * centre.x + c * centre.y)};
}

FaceShape MappedBack(const cv::Matx23f& toCrop, FaceShape shape) {
    cv::Matx23f back;
    cv::invertAffineTransform(toCrop, back);
    for (cv::Point2f& p : shape) p = Apply(back, p);
    return shape;
}

// The crop's box moved by (dx, dy) box widths and scaled by `scale`.
cv::Rect2f CropBox(float dx = 0, float dy = 0, float scale = 1) {
    const float side = kCropBoxWidth * scale;
    return {kCropBoxCentre.x + dx * kCropBoxWidth - side / 2,
            kCropBoxCentre.y + dy * kCropBoxWidth - side / 2, side, side};
}

// The eyes of a shape: their midpoint, distance and roll (radians, rows growing downwards).
struct Eyes {
    cv::Point2f mid;
    float distance;
    float roll;
};

Eyes EyesOf(const FaceShape& shape) {
    const cv::Point2f right = RightEyeCentre(shape), left = LeftEyeCentre(shape);
    const cv::Point2f across = left - right;
    return {(right + left) * 0.5f, std::hypot(across.x, across.y), std::atan2(across.y, across.x)};
}

// The detector-style box's centre for a face with these eyes.
cv::Point2f BoxCentre(const Eyes& eyes) {
    const float below = kBoxBelowEyes * eyes.distance;
    return eyes.mid + cv::Point2f(-std::sin(eyes.roll) * below, std::cos(eyes.roll) * below);
}

// The inner points (brows, nose, eyes, mouth): the jaw line is left out, the model places it loosely.
constexpr int kFirstInnerPoint = 17;

cv::Point2f InnerCentre(const FaceShape& shape) {
    return Mean(shape, kFirstInnerPoint, kShapePointCount - kFirstInnerPoint);
}

float InnerSpread(const FaceShape& shape) {
    const cv::Point2f centre = InnerCentre(shape);
    float sum = 0;
    for (int i = kFirstInnerPoint; i < kShapePointCount; ++i) sum += Distance(shape[std::size_t(i)], centre);
    return sum / float(kShapePointCount - kFirstInnerPoint);
}

}  // namespace

TrackShape ToTrackShape(const FaceShape& shape) {
    TrackShape out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = shape[std::size_t(kTrackPointSource[i])];
    return out;
}

cv::Point2f RightEyeCentre(const FaceShape& shape) {
    return Mean(shape, 36, 6);
}
cv::Point2f LeftEyeCentre(const FaceShape& shape) {
    return Mean(shape, 42, 6);
}

struct FaceLandmarker::Models {
    // dlib's detector keeps its feature pyramid inside itself, so two threads must not run it at once.
    mutable dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    mutable std::mutex detectorLock;
    // One of the two: the full model's file loaded by dlib, or the compact model with its own cascade.
    dlib::shape_predictor predictor;
    std::optional<CompactLandmarkModel> compact;
};

FaceLandmarker::FaceLandmarker(std::unique_ptr<Models> models) : models_(std::move(models)) {}
FaceLandmarker::~FaceLandmarker() = default;

Result<std::unique_ptr<FaceLandmarker>> FaceLandmarker::Load(const std::string& modelPath) {
    using R = Result<std::unique_ptr<FaceLandmarker>>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(modelPath, ec))
        return R::Error("face landmark model " + modelPath + ": no such file");
    std::ifstream in(modelPath, std::ios::binary);
    if (!in) return R::Error("face landmark model " + modelPath + ": cannot be read");
    auto models = std::make_unique<Models>();
    int points = 0;
    if (IsCompactLandmarkModelFile(modelPath)) {
        auto compact = ReadCompactLandmarkModel(modelPath);
        if (!compact) return R::Error("face landmark model " + compact.message());
        points = compact->pointCount;
        models->compact = std::move(*compact);
    } else {
        try {
            dlib::deserialize(models->predictor, in);
        } catch (const std::exception& e) {
            return R::Error("face landmark model " + modelPath + ": not a landmark model (" +
                            std::string(e.what()).substr(0, 120) + ")");
        }
        points = int(models->predictor.num_parts());
    }
    if (points != kShapePointCount)
        return R::Error("face landmark model " + modelPath + ": has " + std::to_string(points) +
                        " points, 68 needed");
    return R(std::unique_ptr<FaceLandmarker>(new FaceLandmarker(std::move(models))));
}

std::vector<cv::Rect> FaceLandmarker::Detect(const cv::Mat& grey, double scale) const {
    CV_Assert(grey.type() == CV_8UC1);
    cv::Mat scaled = grey;
    if (scale != 1.0)
        cv::resize(grey, scaled, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    std::vector<dlib::rectangle> found;
    {
        std::lock_guard lock(models_->detectorLock);
        found = models_->detector(dlib::cv_image<unsigned char>(scaled));
    }
    std::vector<cv::Rect> boxes;
    for (const auto& r : found)
        boxes.emplace_back(int(std::lround(r.left() / scale)), int(std::lround(r.top() / scale)),
                           int(std::lround(r.width() / scale)), int(std::lround(r.height() / scale)));
    std::sort(boxes.begin(), boxes.end(),
              [](const cv::Rect& a, const cv::Rect& b) { return a.area() > b.area(); });
    return boxes;
}

FaceShape FaceLandmarker::Fit(const cv::Mat& grey, const cv::Rect2f& box) const {
    CV_Assert(grey.type() == CV_8UC1);
    const dlib::rectangle rect(dlib::drectangle(box.x, box.y, box.x + box.width, box.y + box.height));
    FaceShape shape;
    if (models_->compact) {
        FitCompactLandmarks(
            *models_->compact, grey,
            cv::Rect(int(rect.left()), int(rect.top()), int(rect.width()), int(rect.height())), shape);
        return shape;
    }
    const dlib::full_object_detection fitted = models_->predictor(dlib::cv_image<unsigned char>(grey), rect);
    for (std::size_t i = 0; i < shape.size(); ++i)
        shape[i] = cv::Point2f(float(fitted.part(unsigned(i)).x()), float(fitted.part(unsigned(i)).y()));
    return shape;
}

FaceShape FaceLandmarker::FitTurned(const cv::Mat& grey, cv::Point2f centre, float width, float roll) const {
    const cv::Matx23f toCrop = TurnAbout(centre, roll, kCropBoxWidth / width, kCropBoxCentre);
    cv::Mat crop;
    cv::warpAffine(grey, crop, toCrop, cv::Size(kCropSide, kCropSide), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    return MappedBack(toCrop, Fit(crop, CropBox()));
}

std::optional<FaceShape> FaceLandmarker::ConfirmFace(const cv::Mat& grey, const FaceShape& shape) const {
    Eyes eyes = EyesOf(shape);
    if (eyes.distance < 4) return std::nullopt;
    // One refit on the face's own axes first: a detector box gives the roll and size only roughly.
    const FaceShape refit = FitTurned(grey, BoxCentre(eyes), kBoxWidthInEyes * eyes.distance, eyes.roll);
    eyes = EyesOf(refit);
    if (eyes.distance < 4) return std::nullopt;
    const cv::Matx23f toCrop = TurnAbout(BoxCentre(eyes), eyes.roll,
                                         kCropBoxWidth / (kBoxWidthInEyes * eyes.distance), kCropBoxCentre);
    cv::Mat crop;
    cv::warpAffine(grey, crop, toCrop, cv::Size(kCropSide, kCropSide), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    const FaceShape base = Fit(crop, CropBox());
    const cv::Point2f centre = InnerCentre(base);
    const float spread = InnerSpread(base);
    if (spread <= 0) return std::nullopt;
    struct Nudge {
        float dx, dy, scale;
    };
    constexpr float n = kCheckNudge;
    float shifted = 0, grown = 0;
    for (const Nudge nudge : {Nudge{n, 0, 1}, Nudge{-n, 0, 1}, Nudge{0, n, 1}, Nudge{0, -n, 1},
                              Nudge{0, 0, 1 + n}, Nudge{0, 0, 1 / (1 + n)}}) {
        const FaceShape other = Fit(crop, CropBox(nudge.dx, nudge.dy, nudge.scale));
        if (nudge.scale == 1)
            shifted = std::max(shifted, Distance(InnerCentre(other), centre) / (n * kCropBoxWidth));
        else
            grown = std::max(grown, std::abs(InnerSpread(other) / spread - 1) / std::abs(nudge.scale - 1));
        if (shifted + grown > kFollowLimit) return std::nullopt;
    }
    return MappedBack(toCrop, base);
}

std::vector<FoundFace> FaceLandmarker::FindFaces(const cv::Mat& grey, const FaceSearch& search) const {
    std::vector<FoundFace> faces;
    // A box the detector found on a head rolled by about `roll`: fitted on that roll and on either side of
    // it, since the detector's own turned filters do not say which way the head leans.
    auto tryBox = [&](const cv::Rect& box, float roll) {
        const bool known = std::any_of(faces.begin(), faces.end(), [&](const FoundFace& f) {
            return Overlap(f.box, box) > kSameFaceOverlap;
        });
        if (known || faces.size() >= search.most) return;
        const cv::Point2f centre(box.x + box.width / 2.f, box.y + box.height / 2.f);
        constexpr float kTurn = kTurnedLookDegrees * std::numbers::pi_v<float> / 180;
        for (const float turn : {0.f, kTurn, -kTurn})
            if (auto shape = ConfirmFace(grey, FitTurned(grey, centre, float(box.width), roll + turn))) {
                faces.push_back({box, *shape});
                return;
            }
    };
    for (const cv::Rect& box : Detect(grey, search.scale)) tryBox(box, 0);
    if (search.turnedLooks) {
        const cv::Point2f middle(grey.cols / 2.f, grey.rows / 2.f);
        cv::Mat turned;
        for (const float degrees : {kTurnedLookDegrees, -kTurnedLookDegrees}) {
            if (faces.size() >= search.most) break;
            const float roll = degrees * std::numbers::pi_v<float> / 180;
            const cv::Matx23f turn = TurnAbout(middle, roll, 1, middle);
            cv::warpAffine(grey, turned, turn, grey.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            cv::Matx23f back;
            cv::invertAffineTransform(turn, back);
            for (const cv::Rect& box : Detect(turned, search.scale)) {
                const cv::Point2f centre =
                    Apply(back, cv::Point2f(box.x + box.width / 2.f, box.y + box.height / 2.f));
                tryBox(cv::Rect(int(std::lround(centre.x - box.width / 2.f)),
                                int(std::lround(centre.y - box.height / 2.f)), box.width, box.height),
                       roll);
            }
        }
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const FoundFace& a, const FoundFace& b) { return a.box.area() > b.box.area(); });
    return faces;
}

}  // namespace kivo::vision
