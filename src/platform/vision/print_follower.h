// Following a tracked print into the next camera frame, drift-free and cheap enough for every frame: the
// reference, brightness-matched to the frame, is warped over the print's place in a copy of the frame,
// its track points are followed from there into the frame with pyramidal Lucas-Kanade, and a homography
// is fitted to where they land. The same idea as AlignToReference, cut for the frame rate: only the
// print's own box is warped, brightness is matched from samples instead of masked statistics, and the
// buffers live from frame to frame.
#pragma once

#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/vision/target.h"
#include "platform/vision/template_aligner.h"

namespace kivo::vision {

class PrintFollower {
  public:
    // `searchLevels`: pyramid levels of the flow search (2 follows about 30 pixels away from the guess).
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
