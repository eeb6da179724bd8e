// Feature extraction with ORB, and the cell-by-cell choice that keeps keypoints spread over the picture
// instead of piling up on its busiest part.
#include "platform/print_tracker/features.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace kivo::vision {

namespace {

// The rows of at most `count` keypoints to keep, taking the strongest of each cell of a grid in turn.
std::vector<int> SpreadOut(const std::vector<cv::KeyPoint>& keypoints, cv::Size size, int count) {
    if (int(keypoints.size()) <= count) {
        std::vector<int> all(keypoints.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    constexpr int kCells = 8;
    std::vector<std::vector<int>> cells(kCells * kCells);
    for (int i = 0; i < int(keypoints.size()); ++i) {
        const cv::Point2f& p = keypoints[std::size_t(i)].pt;
        const int cx = std::clamp(int(p.x * kCells / float(size.width)), 0, kCells - 1);
        const int cy = std::clamp(int(p.y * kCells / float(size.height)), 0, kCells - 1);
        cells[std::size_t(cy * kCells + cx)].push_back(i);
    }
    for (auto& cell : cells)
        std::stable_sort(cell.begin(), cell.end(), [&](int a, int b) {
            return keypoints[std::size_t(a)].response > keypoints[std::size_t(b)].response;
        });
    std::vector<int> kept;
    kept.reserve(std::size_t(count));
    for (std::size_t rank = 0; int(kept.size()) < count; ++rank) {
        bool any = false;
        for (auto& cell : cells) {
            if (rank < cell.size() && int(kept.size()) < count) {
                kept.push_back(cell[rank]);
                any = true;
            }
        }
        if (!any) break;
    }
    return kept;
}

// Detection and description in one pass, so the scale pyramid is built once; describing the keypoints the
// spread-out choice then drops costs less than a second pyramid.
Features Extract(const cv::Ptr<cv::ORB>& orb, const cv::Mat& gray, const cv::Mat& mask, int count) {
    std::vector<cv::KeyPoint> found;
    cv::Mat described;
    orb->detectAndCompute(gray, mask, found, described);
    Features f;
    const std::vector<int> kept = SpreadOut(found, gray.size(), count);
    f.keypoints.reserve(kept.size());
    f.descriptors.create(int(kept.size()), 32, CV_8U);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        f.keypoints.push_back(found[std::size_t(kept[i])]);
        described.row(kept[i]).copyTo(f.descriptors.row(int(i)));
    }
    return f;
}

}  // namespace

cv::Mat MakeReference(const cv::Mat& print) {
    cv::Mat gray;
    if (print.channels() == 3)
        cv::cvtColor(print, gray, cv::COLOR_BGR2GRAY);
    else if (print.channels() == 4)
        cv::cvtColor(print, gray, cv::COLOR_BGRA2GRAY);
    else
        gray = print.clone();
    const double scale = double(kReferenceLongSide) / std::max(gray.cols, gray.rows);
    cv::Mat reference;
    cv::resize(gray, reference,
               cv::Size(std::max(1, int(gray.cols * scale + 0.5)), std::max(1, int(gray.rows * scale + 0.5))),
               0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return reference;
}

Features ExtractReferenceFeatures(const cv::Mat& referenceGray, int count, int blurredPerView) {
    static thread_local cv::Ptr<cv::ORB> orb =
        cv::ORB::create(count * 4, 1.2f, 10, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
    // The print seen head-on, plus eight views of it squeezed in one direction (four directions, to 0.71
    // and to 0.5): what a print tilted by about 45 and 60 degrees looks like, which head-on features alone
    // do not match.
    constexpr int kViews = 8;
    const int frontal = count * 3 / 8;
    const int perView = (count - frontal) / kViews;
    orb->setMaxFeatures(frontal * 4);
    Features all = Extract(orb, referenceGray, cv::Mat(), frontal);
    for (int view = 0; view < kViews; ++view) {
        const double angle = (view % 4) * 45.0;
        const double squeezed = view < 4 ? 0.5 : 0.71;
        const cv::Point2f centre(referenceGray.cols / 2.f, referenceGray.rows / 2.f);
        cv::Mat turn = cv::getRotationMatrix2D(centre, angle, 1.0);
        cv::Matx33d squeeze =
            cv::Matx33d(1, 0, 0, 0, squeezed, 0, 0, 0, 1) *
            cv::Matx33d(turn.at<double>(0, 0), turn.at<double>(0, 1), turn.at<double>(0, 2),
                        turn.at<double>(1, 0), turn.at<double>(1, 1), turn.at<double>(1, 2), 0, 0, 1);
        // Shift the squeezed picture so all of it lands in the output.
        std::vector<cv::Point2f> corners = {{0, 0},
                                            {float(referenceGray.cols), 0},
                                            {float(referenceGray.cols), float(referenceGray.rows)},
                                            {0, float(referenceGray.rows)}},
                                 moved;
        cv::perspectiveTransform(corners, moved, cv::Mat(squeeze));
        const cv::Rect box = cv::boundingRect(moved);
        squeeze = cv::Matx33d(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1) * squeeze;
        cv::Mat warped, inside;
        cv::warpAffine(referenceGray, warped, cv::Mat(squeeze.get_minor<2, 3>(0, 0)), box.size(),
                       cv::INTER_AREA);
        cv::warpAffine(cv::Mat(referenceGray.size(), CV_8UC1, cv::Scalar(255)), inside,
                       cv::Mat(squeeze.get_minor<2, 3>(0, 0)), box.size(), cv::INTER_NEAREST);
        cv::erode(inside, inside, cv::Mat(), cv::Point(-1, -1), 3);
        orb->setMaxFeatures(perView * 4);
        Features f = Extract(orb, warped, inside, perView);
        const cv::Matx33d back = squeeze.inv();
        for (std::size_t i = 0; i < f.keypoints.size(); ++i) {
            cv::KeyPoint k = f.keypoints[i];
            const cv::Vec3d p = back * cv::Vec3d(k.pt.x, k.pt.y, 1);
            k.pt = cv::Point2f(float(p[0] / p[2]), float(p[1] / p[2]));
            // The keypoint's direction in the print's own pixels, as the print's head-on keypoints have
            // theirs, so the turn between a frame and the print is one for all of its matches.
            const double a = k.angle * CV_PI / 180;
            const cv::Vec3d d = back * cv::Vec3d(std::cos(a), std::sin(a), 0);
            k.angle = float(std::fmod(std::atan2(d[1], d[0]) * 180 / CV_PI + 360, 360.0));
            if (k.pt.x < 0 || k.pt.y < 0 || k.pt.x > referenceGray.cols || k.pt.y > referenceGray.rows)
                continue;
            all.keypoints.push_back(k);
            all.descriptors.push_back(f.descriptors.row(int(i)));
        }
    }
    // Views of the print smeared along four directions, as a camera moved during the exposure sees it:
    // a smear changes the corners and descriptors that sharp views give, so blurred frames match these.
    constexpr int kBlurDirections = 4;
    for (int view = 0; view < kBlurDirections * int(std::size(kBlurLengths)); ++view) {
        const double angle = (view % kBlurDirections) * CV_PI / kBlurDirections;
        const int length = kBlurLengths[std::size_t(view / kBlurDirections)];
        const int size = length | 1;
        cv::Mat kernel(size, size, CV_32FC1, cv::Scalar(0));
        const cv::Point2d d(std::cos(angle) * length / 2, std::sin(angle) * length / 2);
        cv::line(kernel, cv::Point(cvRound(size / 2 - d.x), cvRound(size / 2 - d.y)),
                 cv::Point(cvRound(size / 2 + d.x), cvRound(size / 2 + d.y)), cv::Scalar(1), 1, cv::LINE_AA);
        kernel /= cv::sum(kernel)[0];
        cv::Mat smeared;
        cv::filter2D(referenceGray, smeared, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        orb->setMaxFeatures(blurredPerView * 4);
        Features f = Extract(orb, smeared, cv::Mat(), blurredPerView);
        for (std::size_t i = 0; i < f.keypoints.size(); ++i) {
            all.keypoints.push_back(f.keypoints[i]);
            all.keypoints.back().octave += kSmearedOctave;
            all.descriptors.push_back(f.descriptors.row(int(i)));
        }
    }
    return all;
}

Features ExtractFrameFeatures(const cv::Mat& frameGray, const cv::Mat& mask, int fastThreshold, int count) {
    // The corner detector keeps 7/4 of `count` for the spread-out choice: 2 found the same prints in an
    // accuracy sweep of 800 views for 2.5 % more of the features' instructions, 3/2 lost a few steep ones.
    static thread_local cv::Ptr<cv::ORB> orb =
        cv::ORB::create(count * 7 / 4, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
    orb->setMaxFeatures(count * 7 / 4);
    orb->setFastThreshold(fastThreshold);
    return Extract(orb, frameGray, mask, count);
}

int SharpKeypointCount(const std::vector<cv::KeyPoint>& keypoints) {
    return int(std::find_if(keypoints.begin(), keypoints.end(),
                            [](const cv::KeyPoint& k) { return k.octave >= kSmearedOctave; }) -
               keypoints.begin());
}

int FrameFastThreshold(double contrast) {
    return std::clamp(int(contrast * 0.6), 10, 20);
}

std::vector<cv::Point2f> PickTrackPoints(const cv::Mat& referenceGray, int count) {
    std::vector<cv::Point2f> points;
    const double minDistance = std::max(referenceGray.cols, referenceGray.rows) / 30.0;
    cv::goodFeaturesToTrack(referenceGray, points, count, 0.01, minDistance, cv::Mat(), 7);
    // Points too near the edge cannot be followed with a full window.
    std::erase_if(points, [&](const cv::Point2f& p) {
        return p.x < 6 || p.y < 6 || p.x > referenceGray.cols - 7 || p.y > referenceGray.rows - 7;
    });
    return points;
}

}  // namespace kivo::vision
