// Which print a frame shows where a homography puts one: the frame, warped back onto the print and shrunk
// to a thumbnail, against the thumbnail of every loaded print of the same shape. Prints of one character
// share the figure and its banner and differ around them; a far print's keypoints come mostly from the
// figure, so they cannot tell such prints apart, but the whole picture can.
#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "platform/print_tracker/target.h"

namespace kivo::vision {

struct Likeness {
    int mostAlike = -1;  // the slot of the print the picture looks most like
    // Normalised cross-correlations (-1..1) of the picture with the print asked about and with the most
    // alike of the other prints of its shape (-1 when it has none).
    double own = 0;
    double rival = -1;
};

class PrintLikeness {
  public:
    // The long side of the thumbnails, in pixels: about the size of the farthest print the search finds.
    static constexpr int kThumbnailLongSide = 32;

    // Adds the next target; targets are addressed by the order they were added in.
    void Add(const Target& target);
    void Clear() { thumbnails_.clear(); }

    // How the frame's picture under `homography` (reference pixels of the target in `slot` to frame
    // pixels) compares with the thumbnails of the prints shaped as that target. Saturated pixels (glare)
    // are left out of every comparison.
    Likeness Compare(const cv::Mat& gray, const cv::Matx33d& homography, const Target& target, int slot);

  private:
    struct Thumbnail {
        cv::Size size;
        cv::Mat pixels;  // CV_32F
    };
    std::vector<Thumbnail> thumbnails_;
    cv::Mat warped_, shrunk_, saturated_;  // scratch of a comparison
};

}  // namespace kivo::vision
