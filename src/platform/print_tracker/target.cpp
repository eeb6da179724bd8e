// Loaded prints and the outline geometry the detector and the tracker share.
#include "platform/print_tracker/target.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace kivo::vision {

Target MakeTarget(RecognitionData data) {
    Target t;
    t.data = std::move(data);
    t.pyramid.push_back(t.data.reference);
    while (std::max(t.pyramid.back().cols, t.pyramid.back().rows) > 120) {
        cv::Mat half;
        cv::pyrDown(t.pyramid.back(), half);
        t.pyramid.push_back(half);
    }
    // Pixel centres sit at whole coordinates, so the print's outer edges are half a pixel beyond them.
    const float w = float(t.data.reference.cols) - 0.5f, h = float(t.data.reference.rows) - 0.5f;
    t.outline = {cv::Point2f(-0.5f, -0.5f), cv::Point2f(w, -0.5f), cv::Point2f(w, h), cv::Point2f(-0.5f, h)};
    return t;
}

cv::Point2f Project(const cv::Matx33d& h, cv::Point2f p) {
    const double x = h(0, 0) * p.x + h(0, 1) * p.y + h(0, 2);
    const double y = h(1, 0) * p.x + h(1, 1) * p.y + h(1, 2);
    const double z = h(2, 0) * p.x + h(2, 1) * p.y + h(2, 2);
    if (std::fabs(z) < 1e-12) return {1e9f, 1e9f};
    return {float(x / z), float(y / z)};
}

double LocalScale(const cv::Matx33d& h, const Target& t) {
    const cv::Point2f c(t.data.reference.cols / 2.f, t.data.reference.rows / 2.f);
    const cv::Point2f p = Project(h, c);
    const cv::Point2f px = Project(h, c + cv::Point2f(1, 0));
    const cv::Point2f py = Project(h, c + cv::Point2f(0, 1));
    return std::sqrt(std::fabs(double(px.x - p.x) * (py.y - p.y) - double(px.y - p.y) * (py.x - p.x)));
}

Quad ProjectOutline(const Target& target, const cv::Matx33d& homography) {
    Quad q;
    for (std::size_t i = 0; i < 4; ++i) q[i] = Project(homography, target.outline[i]);
    return q;
}

double SignedArea(const Quad& q) {
    double a = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f& p = q[i];
        const cv::Point2f& n = q[(i + 1) % 4];
        a += double(p.x) * n.y - double(n.x) * p.y;
    }
    return a / 2;
}

bool IsPlausiblePrintOutline(const Quad& q, cv::Size frame) {
    for (const cv::Point2f& p : q) {
        // Corners may leave the picture (a print partly out of view), but not by more than the picture.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 3.0f * frame.width ||
            std::fabs(p.y) > 3.0f * frame.height)
            return false;
    }
    // Convex and clockwise: every turn goes the same way.
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = q[(i + 1) % 4] - q[i];
        const cv::Point2f b = q[(i + 2) % 4] - q[(i + 1) % 4];
        if (double(a.x) * b.y - double(a.y) * b.x <= 0) return false;
    }
    const double area = SignedArea(q);
    if (area < 300) return false;
    // A print seen even at 75 degrees keeps 0.15 of its longest diagonal squared as its area; a thinner
    // sliver is a fit gone flat (on a bare cup handle the follower agrees with any such fit).
    const double diagonal = std::max(cv::norm(q[2] - q[0]), cv::norm(q[3] - q[1]));
    if (area < 0.15 * diagonal * diagonal) return false;
    // Opposite sides of a print seen at up to about 75 degrees stay within a factor of a few.
    auto length = [&](std::size_t i) { return cv::norm(q[(i + 1) % 4] - q[i]); };
    for (std::size_t i = 0; i < 2; ++i) {
        const double a = length(i), b = length(i + 2);
        if (std::min(a, b) < 8 || std::max(a, b) > 5 * std::min(a, b)) return false;
    }
    return true;
}

bool Contains(const Quad& q, cv::Point2f p) {
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = q[(i + 1) % 4] - q[i];
        const cv::Point2f b = p - q[i];
        if (double(a.x) * b.y - double(a.y) * b.x < 0) return false;
    }
    return true;
}

}  // namespace kivo::vision
