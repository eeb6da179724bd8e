// Reference-to-frame alignment by warping and pyramidal optical flow.
#include "platform/vision/template_aligner.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace kivo::vision {

namespace {

// Frame pixels per reference pixel at the print's centre.
double LocalScale(const cv::Matx33d& h, const Target& t) {
    const cv::Point2f c(t.data.reference.cols / 2.f, t.data.reference.rows / 2.f);
    const cv::Point2f p = Project(h, c);
    const cv::Point2f px = Project(h, c + cv::Point2f(1, 0));
    const cv::Point2f py = Project(h, c + cv::Point2f(0, 1));
    // The mapped unit steps span a parallelogram whose area is the local area scale, so its root
    // is the length scale: steps of (0.5, 0) and (0, 0.5) give 0.25, hence 0.5.
    return std::sqrt(std::fabs(double(px.x - p.x) * (py.y - p.y) - double(px.y - p.y) * (py.x - p.x)));
}

}  // namespace

// Every early return leaves `ok` false and the homography at identity, so callers must test `ok`
// before using the result.
Alignment AlignToReference(const Target& target, const cv::Mat& frameGray, const cv::Matx33d& guess,
                           int searchLevels) {
    Alignment result;
    const cv::Rect frameRect(0, 0, frameGray.cols, frameGray.rows);
    const Quad quad = ProjectOutline(target, guess);
    if (!IsPlausiblePrintOutline(quad, frameGray.size())) return result;

    // The reference level nearest the print's size in the frame, so warping does not alias.
    const double scale = LocalScale(guess, target);
    // With a scale of 0.25, levels 1 and 2 pass (0.5 and 1.0 are below 1.2) and level 3 would give
    // 2.0, so level 2 is used if the pyramid has it.
    int level = 0;
    while (level + 1 < int(target.pyramid.size()) && scale * (1 << (level + 1)) < 1.2) ++level;
    const double f = double(1 << level);
    // Pixel i of a halved level lies over pixel 2i of the one above, so a pure scale without an
    // offset leads back to reference pixels.
    const cv::Matx33d toLevel(f, 0, 0, 0, f, 0, 0, 0, 1);

    cv::Rect roi = cv::boundingRect(std::vector<cv::Point2f>(quad.begin(), quad.end()));
    // Room around the outline for the flow to search: 32 pixels at 2 levels, 64 at 3.
    const int margin = 8 << searchLevels;
    roi =
        cv::Rect(roi.x - margin, roi.y - margin, roi.width + 2 * margin, roi.height + 2 * margin) & frameRect;
    if (roi.width < 16 || roi.height < 16) return result;

    std::vector<cv::Point2f> refPoints, guessPoints;
    for (const cv::Point2f& p : target.data.trackPoints) {
        const cv::Point2f q = Project(guess, p);
        if (q.x < roi.x + 6 || q.y < roi.y + 6 || q.x > roi.br().x - 7 || q.y > roi.br().y - 7) continue;
        if (q.x < 4 || q.y < 4 || q.x > frameGray.cols - 5 || q.y > frameGray.rows - 5) continue;
        refPoints.push_back(p);
        guessPoints.push_back(q - cv::Point2f(float(roi.x), float(roi.y)));
    }
    // Set before the return below, so the count is reported even when there are too few points to
    // go on.
    result.visible = int(refPoints.size());
    if (result.visible < 8) return result;

    const cv::Matx33d shift(1, 0, -roi.x, 0, 1, -roi.y, 0, 0, 1);
    cv::Mat warped, inside;
    const cv::Mat& source = target.pyramid[std::size_t(level)];
    // Read right to left: level pixels to reference pixels, to frame, to region.
    cv::warpPerspective(source, warped, shift * guess * toLevel, roi.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);
    // Where the print lies in the region: its outline, drawn (cheaper than warping a mask, and the same).
    inside = cv::Mat::zeros(roi.size(), CV_8UC1);
    std::vector<cv::Point> outline;
    for (const cv::Point2f& p : quad) outline.emplace_back(cvRound(p.x - roi.x), cvRound(p.y - roi.y));
    cv::fillConvexPoly(inside, outline, cv::Scalar(255));
    // Drops the rim, where interpolation blends the print with the black border and would skew the
    // statistics.
    cv::erode(inside, inside, cv::Mat());
    const cv::Mat frameRoi = frameGray(roi);

    // Match the warped print's brightness and contrast to the frame's over the print, so the flow follows
    // texture, not a change of light.
    cv::Scalar wm, ws, fm, fs;
    cv::meanStdDev(warped, wm, ws, inside);
    cv::meanStdDev(frameRoi, fm, fs, inside);
    // Nearly flat pictures give the flow nothing to follow, and a tiny deviation would blow up the
    // gain.
    if (ws[0] < 1 || fs[0] < 1) return result;
    const double gain = fs[0] / ws[0];
    cv::Mat matched;
    warped.convertTo(matched, CV_8U, gain, fm[0] - gain * wm[0]);
    // Outside the print the frame's own pixels stand in, so flow windows across the edge don't see
    // a false black border.
    frameRoi.copyTo(matched, ~inside);

    std::vector<cv::Point2f> found = guessPoints;
    std::vector<unsigned char> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(matched, frameRoi, guessPoints, found, status, error, cv::Size(15, 15),
                             searchLevels,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.02),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    std::vector<cv::Point2f> from, to;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!status[i]) continue;
        // Full reference pixels, whatever level was warped, so the fit replaces the guess instead
        // of being chained onto it.
        from.push_back(refPoints[i]);
        to.push_back(found[i] + cv::Point2f(float(roi.x), float(roi.y)));
    }
    if (from.size() < 8) return result;
    std::vector<unsigned char> inlierMask;
    cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 1.5, inlierMask, 500, 0.995);
    if (h.empty()) return result;
    result.inliers = cv::countNonZero(inlierMask);
    result.homography = cv::Matx33d(h);
    // With 90 visible points 31 must agree; with 20 the floor of 10 applies. The homography is
    // filled in even when this fails.
    result.ok = result.inliers >= std::max(10, int(0.35 * result.visible)) &&
                IsPlausiblePrintOutline(ProjectOutline(target, result.homography), frameGray.size());
    return result;
}

}  // namespace kivo::vision
