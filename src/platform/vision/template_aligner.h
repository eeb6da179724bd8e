// Drift-free refinement of a print's homography against its reference: the reference is warped into the
// frame by the current guess, its track points are followed from the warped picture into the frame with
// pyramidal Lucas-Kanade, and a homography is fitted to where they land. Used after detection (for
// sub-pixel corners) and on every tracked frame (for following the print without a feature search).
#pragma once

#include <opencv2/core.hpp>

#include "platform/vision/target.h"

namespace kivo::vision {

struct Alignment {
    bool ok = false;
    cv::Matx33d homography = cv::Matx33d::eye();
    int inliers = 0;  // track points that agree with the fitted homography
    int visible = 0;  // track points the guess puts inside the frame
};

// `searchLevels`: pyramid levels of the flow search (2 follows motions of about 30 pixels, 3 of about 60).
Alignment AlignToReference(const Target& target, const cv::Mat& frameGray, const cv::Matx33d& guess,
                           int searchLevels);

}  // namespace kivo::vision
