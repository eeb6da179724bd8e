// The tracker's frame-by-frame work without threads: loaded targets, the prints it follows, detection when
// it needs it, the tracked / held / lost states (a print unseen for a few frames is held before it is lost),
// the three tracking options, pose smoothing and the pose itself. One call per camera frame; the same frames
// give the same results.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "host/services/image_tracker.h"
#include "platform/print_tracker/print_detector.h"
#include "platform/print_tracker/print_follower.h"
#include "platform/print_tracker/target.h"
#include "platform/smoothing/one_euro_filter.h"

namespace kivo::vision {

struct EngineItem {
    int target = 0;
    std::string id;
    std::string name;
    TrackableStatus status = TrackableStatus::Tracked;
    Quad corners;  // smoothed, in frame pixels: the print's top-left, top-right, bottom-right, bottom-left
    Mat4 pose = Mat4::Identity();
};

struct EngineFrame {
    std::vector<EngineItem> items;
    TrackingHint reason = TrackingHint::None;
    bool detected = false;  // this frame ran a feature search
};

class TrackingEngine {
  public:
    // Frames a print may go unseen and still be reported (held); in extended mode the limit is
    // kExtendedSeconds.
    static constexpr int kHeldFrames = 6;
    static constexpr double kExtendedSeconds = 2.0;
    static constexpr int kMaxMulti = 4;

    int AddTarget(RecognitionData data);
    void Clear();
    void SetOption(TrackingOption option);
    TrackingOption option() const { return option_; }
    const std::vector<Target>& targets() const { return targets_; }
    std::size_t memoryBytes() const;
    // Forgets every followed print (the camera stopped: what comes next is a new view).
    void Reset();

    EngineFrame Process(const cv::Mat& bgr, double seconds, const CameraIntrinsics& camera);

  private:
    // Pyramid levels of the flow search that follows a print from its predicted place (about 15 pixels
    // of error) and, when that fails, from its last place (about 60 pixels of motion).
    static constexpr int kNarrowSearchLevels = 1;
    static constexpr int kWideSearchLevels = 3;

    struct Instance {
        int target = 0;
        int serial = 0;
        cv::Matx33d homography = cv::Matx33d::eye();
        // The homography of the frame before, when the print was followed from it into this one.
        cv::Matx33d previous = cv::Matx33d::eye();
        bool moved = false;
        int missedFrames = 0;  // frames not seen in a row
        double lastSeen = 0;
        // The outline's corners, x and y each; a still print holds still, a moving one does not lag.
        std::array<OneEuroFilter, 8> filters = CornerFilters();
        double filteredAt = 0;  // when the filters last took a sample
        Quad smoothed{};
    };
    static std::array<OneEuroFilter, 8> CornerFilters();
    bool WantsDetection(int frameIndex) const;
    // The view the next detecting frame searches: the whole frame every third time, between them the two
    // zoomed tiles that the whole frame's search says most likely hold a print, so a far print is searched
    // for at twice its size within three frames. A tile costs about half a whole frame (its zoomed picture
    // is smoother: fewer corners). The print is the busiest part of most frames, so
    // this finds approaching prints sooner than taking the tiles in turn.
    SearchView NextSearchView(cv::Size frame);
    cv::Matx33d CameraMotion(const cv::Mat& gray) const;

    std::vector<Target> targets_;
    PrintDetector detector_;
    PrintFollower follower_;
    std::vector<Instance> instances_;
    TrackingOption option_ = TrackingOption::Normal;
    int nextSerial_ = 1;
    int frameIndex_ = 0;
    int searchTurn_ = 0;
    // What the last search of the whole frame said was missing; searches of a tile say nothing about it.
    TrackingHint wholeFrameHint_ = TrackingHint::None;
    cv::Mat previousGray_;
};

}  // namespace kivo::vision
