// Detect, then track: the search, the per-frame landmark fit in an upright crop predicted from the last
// shape, the checks that give a face up, the smoothing and the mouth.
#include "platform/face_tracker/face_tracking.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace kivo::vision {

namespace {

// The upright crop the landmarks are fitted in: the predicted detector box is this wide at its centre.
// The landmark model returns whole pixels, so the crop is large enough for its rounding to stay small.
constexpr float kFitBoxPixels = 160;
constexpr int kFitCropPixels = 256;
// The crop the detector searches when it re-detects around a tracked face: the face about 100 pixels
// wide (the detector finds faces from 80), with room around it.
constexpr float kRedetectBoxPixels = 100;
constexpr int kRedetectCropPixels = 240;
// The appearance patch (brows to nose, no mouth, so an open mouth does not count as a change).
constexpr int kPatchWidth = 32, kPatchHeight = 24;
constexpr float kPatchEyeDistance = 14;
const cv::Point2f kPatchEyeMid(16, 10);
// Correlation of the patch with the face's own below which the face has gone, and above which the patch
// refreshes its picture of the face (lighting and expression drift slowly).
constexpr double kGoneBelow = 0.45;
constexpr double kRefreshAbove = 0.8;
// The whole-frame search: a coarse pass first (faces from about 130 pixels at 640 wide), a fine one next.
constexpr float kCoarseSearchPixels = 400;
constexpr float kFineSearchPixels = 800;

float Length(cv::Point2f v) {
    return std::hypot(v.x, v.y);
}

cv::Point2f Turn(cv::Point2f v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float WrapAngle(float a) {
    constexpr float kPi = std::numbers::pi_v<float>;
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

cv::Point2f Apply(const cv::Matx23f& a, cv::Point2f p) {
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2), a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2)};
}

cv::Matx23f Inverse(const cv::Matx23f& a) {
    cv::Matx23f inverse;
    cv::invertAffineTransform(a, inverse);
    return inverse;
}

float InsideFraction(const cv::Rect2f& box, cv::Size size) {
    const cv::Rect2f inside = box & cv::Rect2f(0, 0, float(size.width), float(size.height));
    return box.area() > 0 ? inside.area() / box.area() : 0;
}

}  // namespace

// ---- the mouth

void MouthJudge::Restart() {
    framesSinceLock_ = 0;
    open_ = false;
    openness_ = 0;
}

bool MouthJudge::Judge(float gapRatio) {
    if (framesSinceLock_ == 0 || gapRatio < baseline_) baseline_ = gapRatio;
    // A mouth already open when the face locks gives a high first baseline; the first half second's
    // smallest gap mends it, and any later smaller gap lowers it further. It never rises, so a mouth held
    // open does not become the new closed.
    ++framesSinceLock_;
    openness_ = gapRatio - baseline_;
    if (open_ && openness_ < closesBelow_) open_ = false;
    if (!open_ && openness_ > opensAbove_ && framesSinceLock_ > kBaselineFrames) open_ = true;
    return open_;
}

// ---- tracking

FaceTrackingCore::FaceTrackingCore(const FaceLandmarker& landmarker, FaceTrackingSettings settings)
    : landmarker_(landmarker),
      settings_(settings),
      mouth_(settings.mouthOpensAbove, settings.mouthClosesBelow) {
    filters_.fill(OneEuroFilter(settings_.smoothing));
}

const FaceFrameResult& FaceTrackingCore::Process(const cv::Mat& frame, double dtSeconds) {
    ++stats_.frames;
    if (frame.channels() == 1)
        grey_ = frame;
    else
        cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
    result_.tracked = false;
    if (tracking_) {
        const bool redetect = ++framesSinceDetection_ >= settings_.redetectEveryFrames;
        if (Follow(grey_, redetect))
            Publish(lastShape_, dtSeconds);
        else
            Lose();
    }
    if (!tracking_ && Acquire(grey_)) Publish(lastShape_, dtSeconds);
    return result_;
}

FaceTrackingCore::Frame FaceTrackingCore::FrameOf(const FaceShape& shape) {
    const cv::Point2f right = RightEyeCentre(shape), left = LeftEyeCentre(shape);
    const cv::Point2f across = left - right;
    return {(right + left) * 0.5f, Length(across), std::atan2(across.y, across.x)};
}

cv::Matx23f FaceTrackingCore::CropTransform(const Frame& face, float boxPixels, cv::Size crop) const {
    const float scale = boxPixels / (box_.width * face.eyeDistance);
    const float c = std::cos(face.roll) * scale, s = std::sin(face.roll) * scale;
    const cv::Point2f boxCentre = face.eyeMid + Turn(box_.centre, face.roll) * face.eyeDistance;
    // Turns the face upright (by −roll), scales its box to boxPixels and puts the box centre in the middle.
    const cv::Matx22f turn(c, s, -s, c);
    const cv::Vec2f moved = turn * cv::Vec2f(boxCentre.x, boxCentre.y);
    return {c, s, crop.width / 2.f - moved[0], -s, c, crop.height / 2.f - moved[1]};
}

FaceShape FaceTrackingCore::FitUpright(const cv::Mat& grey, const Frame& face, cv::Rect2f* boxInCrop) {
    const cv::Size crop(kFitCropPixels, kFitCropPixels);
    const cv::Matx23f toCrop = CropTransform(face, kFitBoxPixels, crop);
    // A face much larger than the crop's box is shrunk from a half-size picture, which keeps the fit
    // from sampling single noisy pixels.
    if (std::hypot(toCrop(0, 0), toCrop(0, 1)) < 0.5f) {
        cv::pyrDown(grey, half_);
        cv::Matx23f fromHalf = toCrop;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) fromHalf(r, c) *= 2;
        cv::warpAffine(half_, crop_, fromHalf, crop, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    } else {
        cv::warpAffine(grey, crop_, toCrop, crop, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    }
    const float offset = (kFitCropPixels - kFitBoxPixels) / 2;
    const cv::Rect2f box(offset, offset, kFitBoxPixels, kFitBoxPixels);
    if (boxInCrop) *boxInCrop = box;
    FaceShape shape = landmarker_.Fit(crop_, box);
    const cv::Matx23f back = Inverse(toCrop);
    for (cv::Point2f& p : shape) p = Apply(back, p);
    return shape;
}

bool FaceTrackingCore::Patch(const cv::Mat& grey, const Frame& face, cv::Mat& patch) const {
    if (face.eyeDistance < 4) return false;
    const float scale = kPatchEyeDistance / face.eyeDistance;
    const float c = std::cos(face.roll) * scale, s = std::sin(face.roll) * scale;
    const cv::Point2f m = face.eyeMid;
    const cv::Matx23f toPatch(c, s, kPatchEyeMid.x - (c * m.x + s * m.y), -s, c,
                              kPatchEyeMid.y - (-s * m.x + c * m.y));
    cv::warpAffine(grey, patch, toPatch, cv::Size(kPatchWidth, kPatchHeight), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    cv::GaussianBlur(patch, patch, cv::Size(3, 3), 0.8);
    return true;
}

bool FaceTrackingCore::Believable(const cv::Mat& grey, const FaceShape&, const Frame& frame) {
    if (frame.eyeDistance < 6) return false;
    const float grown = frame.eyeDistance / last_.eyeDistance;
    if (grown < 0.6f || grown > 1.6f) return false;
    const cv::Point2f boxCentre = frame.eyeMid + Turn(box_.centre, frame.roll) * frame.eyeDistance;
    const float side = box_.width * frame.eyeDistance;
    if (InsideFraction(cv::Rect2f(boxCentre.x - side / 2, boxCentre.y - side / 2, side, side), grey.size()) <
        0.6f)
        return false;
    if (!Patch(grey, frame, patch_)) return false;
    cv::Mat score;
    cv::matchTemplate(patch_, template_, score, cv::TM_CCOEFF_NORMED);
    const double likeness = score.at<float>(0, 0);
    if (likeness < kGoneBelow) return false;
    if (likeness > kRefreshAbove) cv::addWeighted(template_, 0.95, patch_, 0.05, 0, template_);
    return true;
}

bool FaceTrackingCore::Acquire(const cv::Mat& grey) {
    const float longSide = float(std::max(grey.cols, grey.rows));
    const bool coarse = searches_++ % 2 == 0;
    const double scale = std::min(1.0, double((coarse ? kCoarseSearchPixels : kFineSearchPixels) / longSide));
    // The turned looks, for a head rolled beyond the detector's range, go with the cheaper coarse pass.
    const std::vector<FoundFace> faces =
        landmarker_.FindFaces(grey, {.scale = scale, .turnedLooks = coarse, .most = 1});
    if (faces.empty()) return false;
    Lock(grey, faces[0].box, faces[0].shape);
    ++stats_.detections;
    return true;
}

void FaceTrackingCore::Lock(const cv::Mat& grey, const cv::Rect& box, const FaceShape& shape) {
    last_ = previous_ = FrameOf(shape);
    const cv::Point2f centre(box.x + box.width / 2.f, box.y + box.height / 2.f);
    box_.centre = Turn(centre - last_.eyeMid, -last_.roll) / last_.eyeDistance;
    box_.width = float(box.width) / last_.eyeDistance;
    Patch(grey, last_, template_);
    for (OneEuroFilter& f : filters_) f.Reset();
    mouth_.Restart();
    lastShape_ = shape;
    tracking_ = true;
    framesSinceDetection_ = 0;
    missedRedetections_ = 0;
}

bool FaceTrackingCore::RedetectAround(const cv::Mat& grey, const Frame& predicted, FaceShape& shape,
                                      Frame& frame) {
    ++stats_.redetections;
    framesSinceDetection_ = 0;
    const cv::Size crop(kRedetectCropPixels, kRedetectCropPixels);
    const cv::Matx23f toCrop = CropTransform(predicted, kRedetectBoxPixels, crop);
    cv::warpAffine(grey, crop_, toCrop, crop, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    const cv::Point2f middle(crop.width / 2.f, crop.height / 2.f);
    const cv::Rect* best = nullptr;
    const std::vector<cv::Rect> boxes = landmarker_.Detect(crop_);
    for (const cv::Rect& b : boxes) {
        const cv::Point2f centre(b.x + b.width / 2.f, b.y + b.height / 2.f);
        if (Length(centre - middle) < 0.5f * kRedetectBoxPixels && b.width > 0.6f * kRedetectBoxPixels &&
            b.width < 1.7f * kRedetectBoxPixels) {
            best = &b;
            break;
        }
    }
    if (!best) return false;
    shape = landmarker_.Fit(crop_, *best);
    const cv::Matx23f back = Inverse(toCrop);
    for (cv::Point2f& p : shape) p = Apply(back, p);
    frame = FrameOf(shape);
    // The detector's box, carried back into the picture, renews where the box sits on this face.
    const float scale = std::hypot(toCrop(0, 0), toCrop(0, 1));
    const cv::Point2f centre =
        Apply(back, cv::Point2f(best->x + best->width / 2.f, best->y + best->height / 2.f));
    box_.centre = Turn(centre - frame.eyeMid, -frame.roll) / frame.eyeDistance;
    box_.width = float(best->width) / scale / frame.eyeDistance;
    return true;
}

bool FaceTrackingCore::Follow(const cv::Mat& grey, bool redetect) {
    Frame predicted = last_;
    predicted.eyeMid += last_.eyeMid - previous_.eyeMid;
    predicted.roll = WrapAngle(last_.roll + WrapAngle(last_.roll - previous_.roll));
    predicted.eyeDistance *= std::clamp(last_.eyeDistance / previous_.eyeDistance, 0.8f, 1.25f);

    FaceShape shape;
    Frame frame;
    bool found = redetect && RedetectAround(grey, predicted, shape, frame);
    if (redetect && !found) ++missedRedetections_;
    if (!found) {
        shape = FitUpright(grey, predicted);
        frame = FrameOf(shape);
    }
    if (!Believable(grey, shape, frame)) {
        // In doubt: one detector run around the face before giving it up.
        if (found || !RedetectAround(grey, predicted, shape, frame) || !Believable(grey, shape, frame))
            return false;
        found = true;
    }
    if (found) missedRedetections_ = 0;
    // The detector keeps missing a face the fit still follows (turned, blurred or small): the landmarks
    // must show it is a face, or it is given up.
    if (missedRedetections_ >= 2) {
        missedRedetections_ = 0;
        if (!landmarker_.ConfirmFace(grey, shape)) return false;
    }
    previous_ = last_;
    last_ = frame;
    lastShape_ = shape;
    return true;
}

void FaceTrackingCore::Publish(const FaceShape& shape, double dtSeconds) {
    ++stats_.tracked;
    result_.tracked = true;
    result_.raw = ToTrackShape(shape);
    for (std::size_t i = 0; i < result_.raw.size(); ++i) {
        result_.points[i].x = float(filters_[2 * i].Filter(result_.raw[i].x, dtSeconds));
        result_.points[i].y = float(filters_[2 * i + 1].Filter(result_.raw[i].y, dtSeconds));
    }
    const TrackShape& p = result_.points;
    const float eyes = Length(p[21] - p[18]);
    const float gap = Length(p[kMouthLower] - p[kMouthUpper]);
    result_.mouthOpen = mouth_.Judge(eyes > 0 ? gap / eyes : 0);
    result_.mouthOpenness = mouth_.openness();
}

void FaceTrackingCore::Lose() {
    tracking_ = false;
    ++stats_.losses;
    result_.tracked = false;
    result_.mouthOpen = false;
}

}  // namespace kivo::vision
