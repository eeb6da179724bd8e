// Recognition data from a print, its recognisability score and the likeness of two prints.
#include "platform/print_tracker/recognition_data_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/print_tracker/features.h"

namespace kivo::vision {

namespace {

// Turns a print picture into recognition data, rates that data, and counts the matches between two
// prints that fit one homography. BuildRecognitionData first makes the reference, then takes the
// features and track points from it, so all of them share its pixels. ScorePrint works on finished
// data: it detects afresh on the reference for the feature count, but judges spread and repetition
// by the stored keypoints and descriptors, paired by index. SimilarityInliers needs neither and
// works on matched positions alone.
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %%", share * 100);
    return text;
}

}  // namespace

Result<RecognitionData> BuildRecognitionData(const cv::Mat& print, const std::string& name,
                                             float widthMetres) {
    using L = RecognitionDataLimits;
    if (!IsValidTrackableName(name))
        return Result<RecognitionData>::Error("name '" + name +
                                              "' must be 1 to 100 letters, digits, '_' or '-'");
    // Written as a negated range so that a NaN width, which fails both comparisons, is refused
    // too.
    if (!(widthMetres >= L::kMinWidthMetres && widthMetres <= L::kMaxWidthMetres))
        return Result<RecognitionData>::Error("width " + std::to_string(widthMetres) + " m outside " +
                                              std::to_string(L::kMinWidthMetres) + " to " +
                                              std::to_string(L::kMaxWidthMetres) + " m");
    if (print.empty() || std::min(print.cols, print.rows) < 64)
        return Result<RecognitionData>::Error("the picture is smaller than 64 pixels on a side");
    RecognitionData data;
    data.name = name;
    data.widthMetres = widthMetres;
    data.reference = MakeReference(print);
    // The 64 pixel test covers only the incoming picture; the reference has its own size and must
    // itself meet the format's minimum side.
    if (std::min(data.reference.cols, data.reference.rows) < L::kMinSide)
        return Result<RecognitionData>::Error("the picture is too narrow for its length");
    Features f = ExtractReferenceFeatures(data.reference);
    // Far stricter than the reader's minimum of 4 keypoints.
    if (f.keypoints.size() < 50)
        return Result<RecognitionData>::Error("the picture has only " + std::to_string(f.keypoints.size()) +
                                              " features; a print needs texture to be recognised");
    for (cv::KeyPoint& k : f.keypoints) {
        // The upper bound is the width itself, not the last column, so code that turns a position
        // into an index must clamp again, as ScorePrint does.
        k.pt.x = std::clamp(k.pt.x, 0.f, float(data.reference.cols));
        k.pt.y = std::clamp(k.pt.y, 0.f, float(data.reference.rows));
        // OpenCV marks a keypoint without orientation with -1; it is stored as 0.
        if (k.angle < 0) k.angle = 0;
        if (k.angle >= 360) k.angle -= 360;
    }
    // Row i of the descriptors belongs to keypoint i, so neither may be reordered or thinned
    // alone.
    data.keypoints = std::move(f.keypoints);
    data.descriptors = f.descriptors;
    data.trackPoints = PickTrackPoints(data.reference);
    if (data.trackPoints.size() < 20)
        return Result<RecognitionData>::Error("the picture has only " +
                                              std::to_string(data.trackPoints.size()) + " corners to follow");
    return data;
}

PrintScore ScorePrint(const RecognitionData& data) {
    PrintScore s;
    const cv::Mat& ref = data.reference;
    // Every keypoint the reference offers, before the builder keeps its share.
    cv::Ptr<cv::ORB> orb = cv::ORB::create(5000, 1.2f, 10, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
    std::vector<cv::KeyPoint> all;
    orb->detect(ref, all);
    s.featureCount = int(all.size());

    constexpr int kCells = 8;
    int counts[kCells][kCells] = {};
    for (const cv::KeyPoint& k : data.keypoints) {
        // On a reference 640 wide, x = 200 gives 2.5, so column 2; x = 640 gives 8, which the
        // clamp brings back to 7.
        const int cx = std::clamp(int(k.pt.x * kCells / ref.cols), 0, kCells - 1);
        const int cy = std::clamp(int(k.pt.y * kCells / ref.rows), 0, kCells - 1);
        ++counts[cy][cx];
    }
    int covered = 0;
    for (auto& row : counts)
        for (int c : row) covered += c >= 3;
    s.spread = covered / double(kCells * kCells);

    // A keypoint whose descriptor nearly repeats at another place of the print can be matched to either.
    int repeated = 0;
    for (int i = 0; i < data.descriptors.rows; ++i) {
        for (int j = 0; j < data.descriptors.rows; ++j) {
            // Keypoints under 12 pixels apart may be one spot found at several scales, which is no
            // repetition.
            if (i == j ||
                cv::norm(data.keypoints[std::size_t(i)].pt - data.keypoints[std::size_t(j)].pt) < 12)
                continue;
            if (HammingDistance(data.descriptors.ptr(i), data.descriptors.ptr(j)) < 40) {
                ++repeated;
                // One look-alike is enough, so a keypoint counts once however often it repeats.
                break;
            }
        }
    }
    // Without descriptors the share is the worst, 1, which earns no points below.
    s.selfSimilarity = data.descriptors.rows ? double(repeated) / data.descriptors.rows : 1;

    int flat = 0, blocks = 0;
    // Only whole blocks count: a width of 100 gives 6 and leaves out the last 4 pixels.
    for (int y = 0; y + 16 <= ref.rows; y += 16) {
        for (int x = 0; x + 16 <= ref.cols; x += 16) {
            cv::Scalar mean, deviation;
            cv::meanStdDev(ref(cv::Rect(x, y, 16, 16)), mean, deviation);
            flat += deviation[0] < 6;
            ++blocks;
        }
    }
    s.flatShare = blocks ? double(flat) / blocks : 1;

    const double featurePoints = 30 * std::min(1.0, s.featureCount / 1500.0);
    const double spreadPoints = 30 * s.spread;
    // Nothing is left once half the features repeat, or, in the next line, once two thirds of the
    // blocks are flat.
    const double uniquePoints = 20 * std::max(0.0, 1 - 2 * s.selfSimilarity);
    const double texturePoints = 20 * std::max(0.0, 1 - 1.5 * s.flatShare);
    // The maxima add up to 100. For example, 1200 features, spread 0.5, self-similarity 0.1 and
    // flat share 0.2 give 24 + 15 + 16 + 14 = 69.
    s.score = int(std::lround(featurePoints + spreadPoints + uniquePoints + texturePoints));
    // The parts are cut to whole points here while the score is rounded from their exact sum, so
    // the listed parts can add up to less.
    s.reasons.push_back(std::to_string(s.featureCount) + " features (" + std::to_string(int(featurePoints)) +
                        "/30; 1500 or more give all)");
    s.reasons.push_back("features reach " + Percent(s.spread) + " of the print (" +
                        std::to_string(int(spreadPoints)) + "/30)");
    s.reasons.push_back(Percent(s.selfSimilarity) + " of features repeat elsewhere on the print (" +
                        std::to_string(int(uniquePoints)) + "/20)");
    s.reasons.push_back(Percent(s.flatShare) + " of the print is flat (" +
                        std::to_string(int(texturePoints)) + "/20)");
    return s;
}

int SimilarityInliers(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to) {
    // Any four pairs in general position fit a homography exactly, so agreement among very few
    // says little.
    if (from.size() < 8) return 0;
    std::vector<unsigned char> mask;
    // Pairs are matched by index, so both lists need equal length; an inlier lands within 5 pixels
    // of its partner in `to`.
    cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 5.0, mask, 500, 0.995);
    return h.empty() ? 0 : cv::countNonZero(mask);
}

}  // namespace kivo::vision
