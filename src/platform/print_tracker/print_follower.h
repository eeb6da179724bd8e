// Drift-free alignment of a print's homography against its reference, cheap enough for every frame: the
// reference, brightness-matched to the frame, is warped over the print's place in a copy of the frame,
// its track points are followed from there into the frame with pyramidal Lucas-Kanade, and a homography
// is fitted to where they land. Used on every tracked frame (following the print without a feature
// search) and after a detection (for sub-pixel corners). Only the print's own box is warped, brightness
// is matched from a grid of samples, and the buffers live from frame to frame.
#pragma once

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/print_tracker/target.h"

namespace kivo::vision {

struct Alignment {
    bool ok = false;
    cv::Matx33d homography = cv::Matx33d::eye();
    int inliers = 0;  // track points that agree with the fitted homography
    int visible = 0;  // track points the guess puts inside the frame
};

class PrintFollower {
  public:
    // `searchLevels`: pyramid levels of the flow search (2 follows motions of about 30 pixels away from the
    // guess, 3 of about 60).
    Alignment Follow(const Target& target, const cv::Mat& frameGray, const cv::Matx33d& guess,
                     int searchLevels);
    // The buffers kept between frames.
    std::size_t memoryBytes() const;

  private:
    // Kept between frames so a tracked frame does not allocate its pictures again.
    cv::Mat matched_;
    std::vector<cv::Point2f> refPoints_, guessPoints_, found_, from_, to_;
    std::vector<unsigned char> status_, inliers_;
    std::vector<float> error_;
};

}  // namespace kivo::vision
