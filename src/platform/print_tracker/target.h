// A loaded print as the tracker works with it: its recognition data, the reference at several sizes and
// its outline, with the geometry helpers that map the print into a camera frame.
#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/print_tracker/recognition_data.h"

namespace kivo::vision {

using Quad = std::array<cv::Point2f, 4>;  // top-left, top-right, bottom-right, bottom-left

struct Target {
    RecognitionData data;
    // data.reference halved level by level, down to about 60 pixels on the long side.
    std::vector<cv::Mat> pyramid;
    Quad outline;  // the reference's outer corners in its pixels (pixel centres at whole coordinates)

    float heightMetres() const {
        return data.widthMetres * float(data.reference.rows) / float(data.reference.cols);
    }
};

Target MakeTarget(RecognitionData data);

// The outline mapped by a homography from reference pixels into frame pixels.
Quad ProjectOutline(const Target& target, const cv::Matx33d& homography);
cv::Point2f Project(const cv::Matx33d& h, cv::Point2f p);
// Frame pixels per reference pixel at the print's centre under a homography.
double LocalScale(const cv::Matx33d& h, const Target& t);
// Area of a quad (positive when its corners run clockwise in picture coordinates, as an upright print's do).
double SignedArea(const Quad& q);
// True when the quad is convex, clockwise, and not so slanted that it cannot be a print seen by a camera.
bool IsPlausiblePrintOutline(const Quad& q, cv::Size frame);
// The point is inside the quad (a convex clockwise quad).
bool Contains(const Quad& q, cv::Point2f p);

}  // namespace kivo::vision
