// Finding prints in one camera frame: features of the frame, the shortlist of targets from the index, a
// vote of each shortlisted print's matches on where it lies, a robust homography for those whose matches
// agree, checks of inlier count, spread and outline, then refinement against the reference. Also measures why
// a frame shows nothing (dark, blurred, glare, print too small).
#pragma once

#include <opencv2/core.hpp>
#include <utility>
#include <vector>

#include "host/services/image_tracker.h"
#include "platform/print_tracker/print_follower.h"
#include "platform/print_tracker/print_likeness.h"
#include "platform/print_tracker/target.h"
#include "platform/print_tracker/target_index.h"

namespace kivo::vision {

struct Detection {
    int target = 0;
    cv::Matx33d homography = cv::Matx33d::eye();  // reference pixels to frame pixels
    int inliers = 0;
};

// How the frame looks to the detector.
struct FrameQuality {
    double meanBrightness = 0;  // 0..255
    double contrast = 0;        // standard deviation of the brightness
    // How much of the picture's fine variation a further blur would leave (0 sharp, toward 1 smeared),
    // the stronger of the two directions, on a half-size copy: independent of how busy the picture is.
    double blur = 0;
};
// `withBlur` false leaves the blur measure, the costliest part, at 0.
FrameQuality MeasureQuality(const cv::Mat& gray, bool withBlur = true);

// The best shortlisted print of a frame where nothing was found, where its rough homography puts it.
struct MissedCandidate {
    Quad outline{};
    double glare = 0;  // share of saturated pixels inside the outline
};
// Why nothing was found, for the host's hint: too dark from the frame's light; too far or small, or too
// much glare, only from the candidate's geometry; blurred when the frame has contrast but no fine detail;
// otherwise none (no print to be seen). `candidate` is null when no print had a plausible outline.
TrackingHint ExplainMiss(const FrameQuality& quality, const MissedCandidate* candidate, cv::Size frame);

// A part of the frame searched at a magnification: features are taken from `region` scaled by `zoom`.
struct SearchView {
    cv::Rect region;
    double zoom = 1;
};
// The zoomed search for far prints: nine overlapping tiles, each half the frame's width and height and a
// quarter of it apart, at twice their size (a print over 2 % of the frame covers 8 % of its tile's
// picture; one up to a quarter of the frame's width and height lies wholly inside a tile).
std::vector<SearchView> ZoomedTiles(cv::Size frame);
// The zoomed tiles, those with the most `evidence` (PrintDetector::tileEvidence, one count a tile) first;
// in their own order when there is none.
std::vector<SearchView> TilesByEvidence(cv::Size frame, const std::vector<int>& evidence);

// A keypoint of a print's reference and the frame keypoint matched to it.
using KeypointPair = std::pair<const cv::KeyPoint*, const cv::KeyPoint*>;
// The most of a print's matches that agree on where it lies: each match, by the turn and scale between
// its two keypoints, says where in the view the print's centre is and at which turn and scale; each votes
// for the two nearest bins in each of the four (cells an eighth of the view wide, 30 degrees, two pyramid
// steps of 1.2), and the fullest bin counts. The true matches of a print fall together, within the spread
// a tilt gives; chance matches scatter over thousands of bins. `bins` is scratch; `members`, when given,
// gets the rows of `pairs` that voted for the fullest bin.
int AgreeingMatches(const std::vector<KeypointPair>& pairs, cv::Point2f printCentre, cv::Size view,
                    std::vector<int>& bins, std::vector<int>* members = nullptr);
// A shortlisted print gets a homography only when this many of its matches agree: fewer seldom make a
// find, and most frames without a print then skip the costliest step.
constexpr int kMinAgreeingMatches = 8;

class PrintDetector {
  public:
    // Adds a target to the indexes; targets are addressed by the slot order of `targets`.
    void Add(const Target& target);
    void Clear() {
        index_.Clear();
        smearedIndex_.Clear();
        smearedStart_.clear();
        likeness_.Clear();
        tileEvidence_.clear();
    }
    const TargetIndex& index() const { return index_; }
    // For each of the frame's zoomed tiles (ZoomedTiles), how many keypoints of the last search of a whole
    // frame lay in it and matched some print: where a far print most likely is. Empty before such a search.
    const std::vector<int>& tileEvidence() const { return tileEvidence_; }
    void ForgetTileEvidence() { tileEvidence_.clear(); }

    // Finds up to `maxResults` prints in the frame outside `exclude` (outlines of prints already followed):
    // the whole frame, then each zoomed tile in turn while fewer are found. The same target may be found
    // more than once when `allowCopies`. `reason` tells, when nothing is found, what the frame lacked.
    std::vector<Detection> Detect(const std::vector<Target>& targets, const cv::Mat& gray,
                                  const std::vector<Quad>& exclude, int maxResults, bool allowCopies,
                                  TrackingHint& reason);
    // The same in one view of the frame; homographies and outlines stay in frame pixels, and found prints
    // are refined against the frame itself. Only the whole frame's view gives a `reason` (a zoomed one
    // leaves None).
    std::vector<Detection> DetectIn(const SearchView& view, const std::vector<Target>& targets,
                                    const cv::Mat& gray, const std::vector<Quad>& exclude, int maxResults,
                                    bool allowCopies, TrackingHint& reason);

  private:
    TargetIndex index_;
    // The keypoints of the prints' smeared views, matched only in frames that measure blurred: in sharp
    // frames they match look-alike prints of the same style. Per target, the row of its first one.
    TargetIndex smearedIndex_;
    std::vector<int> smearedStart_;
    std::vector<IndexMatch> matches_, smearedMatches_;
    std::vector<int> votes_, smearedVotes_;
    std::vector<KeypointPair> pairs_;  // a candidate's matches
    std::vector<int> bins_;            // their votes on its place
    std::vector<int> agreeing_;        // the matches that agree on it
    PrintFollower aligner_;            // refines each found print against its reference
    PrintLikeness likeness_;           // tells it from look-alike prints
    std::vector<int> tileEvidence_;
    cv::Mat zoomed_;  // a zoomed view's picture, kept between frames
};

}  // namespace kivo::vision
