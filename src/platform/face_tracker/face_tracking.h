// Detect, then track: one face (the largest) followed through camera frames, its thirty points smoothed,
// and its mouth judged against the person's own closed mouth. Synchronous: the camera tracker runs it on
// its worker thread (or in the frame loop in step mode), one frame at a time.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

#include "platform/face_tracker/face_landmarks.h"
#include "platform/smoothing/one_euro_filter.h"

namespace kivo::vision {

struct FaceTrackingSettings {
    // Frames between re-detections while a face is tracked.
    int redetectEveryFrames = 15;
    // The smoothing of the thirty points, in pixels and seconds.
    OneEuroSettings smoothing{.minCutoffHz = 1.5, .beta = 0.1, .derivativeCutoffHz = 1.0};
    // The mouth opens above this lip gap (inner lips over the distance between the outer eye corners, less
    // the person's baseline) and closes again below the second.
    float mouthOpensAbove = 0.08f;
    float mouthClosesBelow = 0.04f;
};

// What the counters say about a run, for tests, benchmarks and the program's log.
struct FaceTrackingStats {
    std::uint64_t frames = 0;
    std::uint64_t tracked = 0;
    std::uint64_t detections = 0;    // whole-frame searches that found a face (a lock)
    std::uint64_t redetections = 0;  // detector runs around a tracked face (every N frames or on doubt)
    std::uint64_t losses = 0;        // tracked faces given up
};

// The mouth, judged against a baseline: the smallest lip gap in the first frames after the face locked
// (or any smaller one later), so a small mouth and a large one open the piece alike.
class MouthJudge {
  public:
    MouthJudge(float opensAbove, float closesBelow) : opensAbove_(opensAbove), closesBelow_(closesBelow) {}
    // The face has just locked: a new person, a new baseline.
    void Restart();
    // One tracked frame's lip gap ratio; returns whether the mouth is open now.
    bool Judge(float gapRatio);
    float openness() const { return openness_; }
    bool open() const { return open_; }

  private:
    static constexpr int kBaselineFrames = 15;
    float opensAbove_, closesBelow_;
    float baseline_ = 0;
    int framesSinceLock_ = 0;
    float openness_ = 0;
    bool open_ = false;
};

struct FaceFrameResult {
    bool tracked = false;
    TrackShape points{};  // smoothed, pixels of the processed frame, row 0 at the top
    TrackShape raw{};     // as fitted
    bool mouthOpen = false;
    float mouthOpenness = 0;  // lip gap ratio over the baseline
};

class FaceTrackingCore {
  public:
    explicit FaceTrackingCore(const FaceLandmarker& landmarker, FaceTrackingSettings settings = {});

    // Tracks one camera frame (8-bit BGR or grey) taken dtSeconds after the previous one.
    const FaceFrameResult& Process(const cv::Mat& frame, double dtSeconds);

    const FaceFrameResult& result() const { return result_; }
    const FaceTrackingStats& stats() const { return stats_; }

  private:
    // Where the face is, as the landmarks say: eye midpoint, eye distance and roll, and the detector box
    // that goes with them (kept in the face's own frame so it turns and scales with the face).
    struct Frame {
        cv::Point2f eyeMid;
        float eyeDistance = 0;
        float roll = 0;  // radians, the picture's rows growing downwards
    };
    struct BoxInFace {
        cv::Point2f centre{0, 0.6f};  // offset from the eye midpoint, in eye distances, upright
        float width = 2.0f;           // in eye distances
    };

    bool Acquire(const cv::Mat& grey);
    bool Follow(const cv::Mat& grey, bool redetect);
    bool RedetectAround(const cv::Mat& grey, const Frame& predicted, FaceShape& shape, Frame& frame);
    FaceShape FitUpright(const cv::Mat& grey, const Frame& face, cv::Rect2f* boxInCrop = nullptr);
    bool Believable(const cv::Mat& grey, const FaceShape& shape, const Frame& frame);
    void Lock(const cv::Mat& grey, const cv::Rect& box, const FaceShape& shape);
    void Publish(const FaceShape& shape, double dtSeconds);
    void Lose();

    static Frame FrameOf(const FaceShape& shape);
    cv::Matx23f CropTransform(const Frame& face, float boxPixels, cv::Size crop) const;
    bool Patch(const cv::Mat& grey, const Frame& face, cv::Mat& patch) const;

    const FaceLandmarker& landmarker_;
    FaceTrackingSettings settings_;
    FaceTrackingStats stats_;
    FaceFrameResult result_;

    bool tracking_ = false;
    Frame last_, previous_;
    BoxInFace box_;
    FaceShape lastShape_{};
    int framesSinceDetection_ = 0;
    int missedRedetections_ = 0;
    int searches_ = 0;
    cv::Mat template_;
    std::array<OneEuroFilter, 2 * kTrackPointCount> filters_;
    MouthJudge mouth_;
    cv::Mat grey_, half_, crop_, patch_;
};

}  // namespace kivo::vision
