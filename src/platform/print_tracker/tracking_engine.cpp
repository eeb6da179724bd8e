// Per-frame tracking: follow what is known, search when needed, decide what to report.
#include "platform/print_tracker/tracking_engine.h"

#include <algorithm>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/print_tracker/print_pose.h"

namespace kivo::vision {

namespace {

int MaxResults(TrackingOption option) {
    return option == TrackingOption::Multi ? TrackingEngine::kMaxMulti : 1;
}

}  // namespace

int TrackingEngine::AddTarget(RecognitionData data) {
    targets_.push_back(MakeTarget(std::move(data)));
    detector_.Add(targets_.back());
    return int(targets_.size()) - 1;
}

void TrackingEngine::Clear() {
    targets_.clear();
    detector_.Clear();
    Reset();
}

void TrackingEngine::Reset() {
    instances_.clear();
    previousGray_.release();
    searchTurn_ = 0;
    wholeFrameHint_ = TrackingHint::None;
    detector_.ForgetTileEvidence();
}

SearchView TrackingEngine::NextSearchView(cv::Size frame) {
    const int turn = searchTurn_++ % 3;
    if (turn == 0) return {cv::Rect(0, 0, frame.width, frame.height), 1};
    // Between searches of the whole frame, the two tiles where it had the most keypoints that matched some
    // print, the likeliest and the next.
    return TilesByEvidence(frame, detector_.tileEvidence())[std::size_t(turn - 1)];
}

void TrackingEngine::SetOption(TrackingOption option) {
    option_ = option;
    // Leaving multi mode keeps the first print only.
    if (int(instances_.size()) > MaxResults(option)) instances_.resize(std::size_t(MaxResults(option)));
}

std::size_t TrackingEngine::memoryBytes() const {
    std::size_t bytes = detector_.index().memoryBytes() + follower_.memoryBytes();
    for (const Target& t : targets_) {
        for (const cv::Mat& level : t.pyramid) bytes += level.total();
        bytes += t.data.descriptors.total() + t.data.keypoints.size() * sizeof(cv::KeyPoint) +
                 t.data.trackPoints.size() * sizeof(cv::Point2f);
    }
    return bytes;
}

bool TrackingEngine::WantsDetection(int frameIndex) const {
    int live = 0;
    for (const Instance& i : instances_) live += i.missedFrames == 0;
    if (live == 0) return true;
    // Multi mode looks for more prints every third frame while it follows fewer than it may.
    return option_ == TrackingOption::Multi && live < kMaxMulti && frameIndex % 3 == 0;
}

// The motion of the whole view since the previous frame, from corners followed by optical flow.
cv::Matx33d TrackingEngine::CameraMotion(const cv::Mat& gray) const {
    if (previousGray_.empty() || previousGray_.size() != gray.size()) return cv::Matx33d::eye();
    std::vector<cv::Point2f> before, after;
    cv::goodFeaturesToTrack(previousGray_, before, 150, 0.01, 20);
    if (before.size() < 12) return cv::Matx33d::eye();
    std::vector<unsigned char> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(previousGray_, gray, before, after, status, error, cv::Size(15, 15), 3);
    std::vector<cv::Point2f> from, to;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!status[i]) continue;
        from.push_back(before[i]);
        to.push_back(after[i]);
    }
    if (from.size() < 12) return cv::Matx33d::eye();
    cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 3.0);
    return h.empty() ? cv::Matx33d::eye() : cv::Matx33d(h);
}

std::array<OneEuroFilter, 8> TrackingEngine::CornerFilters() {
    std::array<OneEuroFilter, 8> filters;
    // The follower's corners of a still print move by about a tenth of a pixel on a dim, noisy frame, so
    // the filter can open quickly with speed: a print moving 18 px a frame trails by under a pixel (at
    // beta 0.02 it trailed by 11 px, and by 20 px after a jump).
    filters.fill(OneEuroFilter({.minCutoffHz = 1.0, .beta = 0.5, .derivativeCutoffHz = 2.0}));
    return filters;
}

EngineFrame TrackingEngine::Process(const cv::Mat& bgr, double seconds, const CameraIntrinsics& camera) {
    EngineFrame out;
    cv::Mat gray;
    if (bgr.channels() == 3)
        cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    else
        gray = bgr;
    ++frameIndex_;

    // Follow the prints already known, each against its own reference.
    bool anyHeld = false;
    for (Instance& inst : instances_) {
        const Target& target = targets_[std::size_t(inst.target)];
        // Where the print is if it goes on moving as it did since the previous frame: a narrow search from
        // there is cheap. The wide search from where it was is the fallback, for a print that jumps.
        Alignment a;
        if (inst.moved) {
            const cv::Matx33d predicted = inst.homography * inst.previous.inv() * inst.homography;
            a = follower_.Follow(target, gray, predicted, kNarrowSearchLevels);
        }
        if (!a.ok) a = follower_.Follow(target, gray, inst.homography, kWideSearchLevels);
        inst.moved = a.ok;
        if (a.ok) {
            inst.previous = inst.homography;
            inst.homography = a.homography;
            inst.missedFrames = 0;
            inst.lastSeen = seconds;
        } else {
            ++inst.missedFrames;
            anyHeld = true;
        }
    }
    // Extended mode carries unseen prints along with the view.
    if (anyHeld && option_ == TrackingOption::Extended) {
        const cv::Matx33d motion = CameraMotion(gray);
        for (Instance& inst : instances_)
            if (inst.missedFrames > 0) inst.homography = motion * inst.homography;
    }
    // A print unseen for too long is lost.
    std::erase_if(instances_, [&](const Instance& inst) {
        if (inst.missedFrames == 0) return false;
        if (option_ == TrackingOption::Extended) return seconds - inst.lastSeen > kExtendedSeconds;
        return inst.missedFrames > kHeldFrames;
    });

    if (WantsDetection(frameIndex_)) {
        out.detected = true;
        std::vector<Quad> exclude;
        int live = 0;
        for (const Instance& inst : instances_) {
            if (inst.missedFrames == 0) {
                exclude.push_back(ProjectOutline(targets_[std::size_t(inst.target)], inst.homography));
                ++live;
            }
        }
        const int room = MaxResults(option_) - live;
        const bool copies = option_ == TrackingOption::Multi;
        const SearchView view = NextSearchView(gray.size());
        TrackingHint hint = TrackingHint::None;
        const std::vector<Detection> found =
            detector_.DetectIn(view, targets_, gray, exclude, room, copies, hint);
        if (view.zoom == 1) wholeFrameHint_ = hint;
        out.reason = found.empty() ? wholeFrameHint_ : TrackingHint::None;
        for (const Detection& d : found) {
            // A held print seen again keeps its identity; in normal mode a new print replaces a held one.
            auto held = std::find_if(instances_.begin(), instances_.end(), [&](const Instance& i) {
                return i.missedFrames > 0 && i.target == d.target;
            });
            if (held != instances_.end()) {
                held->homography = d.homography;
                held->moved = false;
                held->missedFrames = 0;
                held->lastSeen = seconds;
                continue;
            }
            // Reported from the frame it is found in: the detector has checked its geometry, refined it
            // against the reference and compared its whole picture with every print of its shape. Waiting
            // for a second sighting cost an approaching print a frame.
            if (option_ != TrackingOption::Multi) instances_.clear();
            Instance inst;
            inst.target = d.target;
            inst.serial = nextSerial_++;
            inst.homography = d.homography;
            inst.lastSeen = seconds;
            instances_.push_back(std::move(inst));
        }
        if (int(instances_.size()) > MaxResults(option_)) instances_.resize(std::size_t(MaxResults(option_)));
    }

    for (Instance& inst : instances_) {
        const Target& target = targets_[std::size_t(inst.target)];
        const Quad raw = ProjectOutline(target, inst.homography);
        const double dt = seconds - inst.filteredAt;
        inst.filteredAt = seconds;
        for (std::size_t c = 0; c < 4; ++c) {
            inst.smoothed[c].x = float(inst.filters[2 * c].Filter(raw[c].x, dt));
            inst.smoothed[c].y = float(inst.filters[2 * c + 1].Filter(raw[c].y, dt));
        }
        const auto pose =
            PoseFromCorners(inst.smoothed, camera, target.data.widthMetres, target.heightMetres());
        if (!pose) continue;
        EngineItem item;
        item.target = inst.target;
        item.id = std::to_string(inst.serial);
        item.name = target.data.name;
        item.status = inst.missedFrames == 0                ? TrackableStatus::Tracked
                      : option_ == TrackingOption::Extended ? TrackableStatus::Extended
                                                            : TrackableStatus::Held;
        item.corners = inst.smoothed;
        item.pose = *pose;
        out.items.push_back(std::move(item));
    }
    if (!out.items.empty()) out.reason = TrackingHint::None;
    if (option_ == TrackingOption::Extended) gray.copyTo(previousGray_);
    return out;
}

}  // namespace kivo::vision
