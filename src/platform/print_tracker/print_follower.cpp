// A tracked print followed into the next frame by warping its reference and optical flow.
#include "platform/print_tracker/print_follower.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace kivo::vision {

namespace {

// Samples per side of the grid over the print that brightness and contrast are matched from.
constexpr int kLightSamples = 24;

// The gain and offset that carry the reference level's brightness and contrast to the frame's over the
// print, from a grid of points on the print and where the guess puts them in the frame. False when too
// little of the print is in view or either side is flat.
bool MatchLight(const cv::Mat& level, double levelScale, const cv::Mat& frameGray, const cv::Matx33d& guess,
                cv::Size referenceSize, double& gain, double& offset) {
    double rs = 0, rs2 = 0, fs = 0, fs2 = 0;
    int n = 0;
    for (int j = 0; j < kLightSamples; ++j) {
        const float y = (j + 0.5f) * float(referenceSize.height) / kLightSamples;
        for (int i = 0; i < kLightSamples; ++i) {
            const float x = (i + 0.5f) * float(referenceSize.width) / kLightSamples;
            const cv::Point2f q = Project(guess, {x, y});
            const int fx = cvRound(q.x), fy = cvRound(q.y);
            if (fx < 0 || fy < 0 || fx >= frameGray.cols || fy >= frameGray.rows) continue;
            const int lx = std::min(level.cols - 1, int(x / levelScale));
            const int ly = std::min(level.rows - 1, int(y / levelScale));
            const double r = level.at<unsigned char>(ly, lx), f = frameGray.at<unsigned char>(fy, fx);
            rs += r;
            rs2 += r * r;
            fs += f;
            fs2 += f * f;
            ++n;
        }
    }
    if (n < kLightSamples * kLightSamples / 16) return false;
    const double rm = rs / n, fm = fs / n;
    const double rsd = std::sqrt(std::max(0.0, rs2 / n - rm * rm));
    const double fsd = std::sqrt(std::max(0.0, fs2 / n - fm * fm));
    if (rsd < 1 || fsd < 1) return false;
    gain = fsd / rsd;
    offset = fm - gain * rm;
    return true;
}

// Warps `source` by `toDestination` (source pixels to destination pixels) over the destination, bilinear,
// each value then taken through gain and offset (as warping the brightness-changed source would);
// destination pixels the source does not cover stay as they are. OpenCV's warpPerspective with a
// transparent border over the print's box, after a brightness pass over the source, takes 1.6 times the
// instructions (8.6 against 5.5 million for a print filling a third of a 640 x 480 frame).
void WarpOver(const cv::Mat& source, const cv::Matx33d& toDestination, double gain, double offset,
              cv::Mat& destination) {
    const cv::Matx33d back = toDestination.inv();
    const double maxX = source.cols - 1, maxY = source.rows - 1;
    std::array<cv::Point2d, 4> corners;
    const cv::Point2d sourceCorners[4] = {{0, 0}, {maxX, 0}, {maxX, maxY}, {0, maxY}};
    double top = 1e9, bottom = -1e9;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Vec3d p = toDestination * cv::Vec3d(sourceCorners[i].x, sourceCorners[i].y, 1);
        if (!(p[2] > 0)) return;  // the print would wrap behind the camera: never a followed print
        corners[i] = {p[0] / p[2], p[1] / p[2]};
        top = std::min(top, corners[i].y);
        bottom = std::max(bottom, corners[i].y);
    }
    std::array<unsigned char, 256> light;
    for (int v = 0; v < 256; ++v) light[std::size_t(v)] = cv::saturate_cast<unsigned char>(gain * v + offset);
    const unsigned char* pixels = source.data;
    const std::size_t step = source.step;
    const double dx = back(0, 0), dy = back(1, 0), dw = back(2, 0);
    const int firstRow = std::max(0, int(std::floor(top))),
              lastRow = std::min(destination.rows - 1, int(bottom));
    for (int y = firstRow; y <= lastRow; ++y) {
        // The row's span inside the warped outline (convex, so one span), a pixel wider for rounding.
        double left = 1e9, right = -1e9;
        for (std::size_t i = 0; i < 4; ++i) {
            const cv::Point2d& a = corners[i];
            const cv::Point2d& b = corners[(i + 1) % 4];
            if ((a.y > y) == (b.y > y)) continue;
            const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const int first = std::max(0, int(std::floor(left)) - 1);
        const int last = std::min(destination.cols - 1, int(std::ceil(right)) + 1);
        const double x0 = back(0, 1) * y + back(0, 2), y0 = back(1, 1) * y + back(1, 2),
                     w0 = back(2, 1) * y + back(2, 2);
        unsigned char* out = destination.ptr<unsigned char>(y);
        for (int x = first; x <= last; ++x) {
            const double iw = 1.0 / (w0 + dw * x);
            const double sx = (x0 + dx * x) * iw, sy = (y0 + dy * x) * iw;
            // Inside with its right and lower neighbours: the bilinear footprint is in the source.
            if (!(sx >= 0 && sy >= 0 && sx < maxX && sy < maxY)) continue;
            // Bilinear in fixed point, 1/256 of a pixel: the weights and the sums stay within 32 bits.
            const int px = int(sx * 256), py = int(sy * 256);
            const int ax = px & 255, ay = py & 255;
            const unsigned char* p = pixels + std::size_t(py >> 8) * step + std::size_t(px >> 8);
            const unsigned char* q = p + step;
            const int upper = (p[0] << 8) + ax * (p[1] - p[0]);
            const int lower = (q[0] << 8) + ax * (q[1] - q[0]);
            out[x] = light[std::size_t(((upper << 8) + ay * (lower - upper) + (1 << 15)) >> 16)];
        }
    }
}

}  // namespace

Alignment PrintFollower::Follow(const Target& target, const cv::Mat& frameGray, const cv::Matx33d& guess,
                                int searchLevels) {
    Alignment result;
    const cv::Rect frameRect(0, 0, frameGray.cols, frameGray.rows);
    const Quad quad = ProjectOutline(target, guess);
    if (!IsPlausiblePrintOutline(quad, frameGray.size())) return result;

    // The reference level nearest the print's size in the frame, so warping does not alias.
    const double scale = LocalScale(guess, target);
    int level = 0;
    while (level + 1 < int(target.pyramid.size()) && scale * (1 << (level + 1)) < 1.2) ++level;
    const double f = double(1 << level);
    const cv::Matx33d toLevel(f, 0, 0, 0, f, 0, 0, 0, 1);
    const cv::Mat& source = target.pyramid[std::size_t(level)];

    const cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(quad.begin(), quad.end()));
    const int margin = 8 << searchLevels;
    const cv::Rect roi =
        cv::Rect(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin) & frameRect;
    if (roi.width < 16 || roi.height < 16) return result;

    refPoints_.clear();
    guessPoints_.clear();
    for (const cv::Point2f& p : target.data.trackPoints) {
        const cv::Point2f q = Project(guess, p);
        if (q.x < roi.x + 6 || q.y < roi.y + 6 || q.x > roi.br().x - 7 || q.y > roi.br().y - 7) continue;
        if (q.x < 4 || q.y < 4 || q.x > frameGray.cols - 5 || q.y > frameGray.rows - 5) continue;
        refPoints_.push_back(p);
        guessPoints_.push_back(q - cv::Point2f(float(roi.x), float(roi.y)));
    }
    result.visible = int(refPoints_.size());
    if (result.visible < 8) return result;

    // The frame's region with the print overwritten by its reference in the frame's light, so the flow
    // follows texture, not a change of light.
    double gain = 1, offset = 0;
    if (!MatchLight(source, f, frameGray, guess, target.data.reference.size(), gain, offset)) return result;
    if (matched_.cols < roi.width || matched_.rows < roi.height)
        matched_.create(std::max(matched_.rows, roi.height), std::max(matched_.cols, roi.width), CV_8UC1);
    cv::Mat matched = matched_(cv::Rect(0, 0, roi.width, roi.height));
    const cv::Mat frameRoi = frameGray(roi);
    frameRoi.copyTo(matched);
    const cv::Matx33d shift(1, 0, -roi.x, 0, 1, -roi.y, 0, 0, 1);
    WarpOver(source, shift * guess * toLevel, gain, offset, matched);

    found_ = guessPoints_;
    cv::calcOpticalFlowPyrLK(matched, frameRoi, guessPoints_, found_, status_, error_, cv::Size(15, 15),
                             searchLevels,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.02),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    from_.clear();
    to_.clear();
    for (std::size_t i = 0; i < found_.size(); ++i) {
        if (!status_[i]) continue;
        from_.push_back(refPoints_[i]);
        to_.push_back(found_[i] + cv::Point2f(float(roi.x), float(roi.y)));
    }
    if (from_.size() < 8) return result;
    cv::Mat h = cv::findHomography(from_, to_, cv::RANSAC, 1.5, inliers_, 500, 0.995);
    if (h.empty()) return result;
    result.inliers = cv::countNonZero(inliers_);
    result.homography = cv::Matx33d(h);
    result.ok = result.inliers >= std::max(10, int(0.35 * result.visible)) &&
                IsPlausiblePrintOutline(ProjectOutline(target, result.homography), frameGray.size());
    return result;
}

std::size_t PrintFollower::memoryBytes() const {
    const std::size_t points = refPoints_.capacity() + guessPoints_.capacity() + found_.capacity() +
                               from_.capacity() + to_.capacity();
    return matched_.total() + points * sizeof(cv::Point2f) + status_.capacity() + inliers_.capacity() +
           error_.capacity() * sizeof(float);
}

}  // namespace kivo::vision
