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
#include <opencv2/imgproc.hpp>

namespace kivo::vision {

namespace {

constexpr float kStableShift = 0.1f;      // box shift and scale of the stability check, in box widths
constexpr float kStableLimit = 0.08f;     // largest mean point move, in eye distances, of a face
constexpr float kSameFaceOverlap = 0.3f;  // boxes overlapping more than this are one face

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
    dlib::shape_predictor predictor;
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
    try {
        dlib::deserialize(models->predictor, in);
    } catch (const std::exception& e) {
        return R::Error("face landmark model " + modelPath + ": not a landmark model (" +
                        std::string(e.what()).substr(0, 120) + ")");
    }
    if (models->predictor.num_parts() != kShapePointCount)
        return R::Error("face landmark model " + modelPath + ": has " +
                        std::to_string(models->predictor.num_parts()) + " points, 68 needed");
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
    const dlib::drectangle rect(box.x, box.y, box.x + box.width, box.y + box.height);
    const dlib::full_object_detection fitted =
        models_->predictor(dlib::cv_image<unsigned char>(grey), dlib::rectangle(rect));
    FaceShape shape;
    for (std::size_t i = 0; i < shape.size(); ++i)
        shape[i] = cv::Point2f(float(fitted.part(unsigned(i)).x()), float(fitted.part(unsigned(i)).y()));
    return shape;
}

bool FaceLandmarker::IsStable(const cv::Mat& grey, const cv::Rect2f& box, const FaceShape& shape) const {
    const float eyes = Distance(RightEyeCentre(shape), LeftEyeCentre(shape));
    if (eyes < 4) return false;
    const float w = box.width;
    const cv::Point2f centre(box.x + w / 2, box.y + box.height / 2);
    struct Nudge {
        float dx, dy, scale;
    };
    for (const Nudge n :
         {Nudge{kStableShift, 0, 1}, Nudge{0, -kStableShift, 1}, Nudge{0, 0, 1 + kStableShift}}) {
        const float side = w * n.scale;
        const cv::Rect2f nudged(centre.x + n.dx * w - side / 2, centre.y + n.dy * w - side / 2, side, side);
        const FaceShape other = Fit(grey, nudged);
        float moved = 0;
        for (std::size_t i = 0; i < shape.size(); ++i) moved += Distance(shape[i], other[i]);
        if (moved / float(shape.size()) > kStableLimit * eyes) return false;
    }
    return true;
}

std::vector<FoundFace> FaceLandmarker::FindFaces(const cv::Mat& grey, double scale) const {
    std::vector<FoundFace> faces;
    for (const cv::Rect& box : Detect(grey, scale)) {
        const bool known = std::any_of(faces.begin(), faces.end(), [&](const FoundFace& f) {
            return Overlap(f.box, box) > kSameFaceOverlap;
        });
        if (known) continue;
        FaceShape shape = Fit(grey, box);
        if (IsStable(grey, box, shape)) faces.push_back({box, shape});
    }
    return faces;
}

}  // namespace kivo::vision
