// The binary features shared by the recognition-data builder and the detector: how a print becomes its
// reference picture, keypoints and track points, and how a camera frame becomes keypoints.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace kivo::vision {

// The long side of the reference picture stored in recognition data, in pixels.
constexpr int kReferenceLongSide = 480;
// How many keypoints a reference keeps, spread over the print and its scales.
constexpr int kReferenceKeypoints = 2000;
// How many more keypoints each of four views smeared by motion adds, and the smear's length in reference
// pixels.
constexpr int kBlurredViewKeypoints = 120;
constexpr int kBlurLengths[] = {16, 40};
// Added to the octave of a smeared view's keypoint: such keypoints also match look-alike prints in sharp
// frames, so detection uses them only in frames that measure blurred.
constexpr int kSmearedOctave = 16;
// How many of a reference's keypoints, from the first, come from its sharp views: the builder writes the
// smeared views' keypoints last.
int SharpKeypointCount(const std::vector<cv::KeyPoint>& keypoints);
// How many keypoints detection takes from a camera frame.
constexpr int kFrameKeypoints = 1000;
constexpr int kTrackPoints = 120;

struct Features {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;  // one 32-byte row per keypoint
};

// The print scaled to the reference size, in grey.
cv::Mat MakeReference(const cv::Mat& print);
// Keypoints of a reference over ten scales, at most `count`, chosen cell by cell so they cover the print:
// three eighths from the print seen head-on, the rest from eight views of it seen at 45 and 60 degrees;
// then `blurredPerView` more from each of four views of it smeared by motion.
Features ExtractReferenceFeatures(const cv::Mat& referenceGray, int count = kReferenceKeypoints,
                                  int blurredPerView = kBlurredViewKeypoints);
// Keypoints of a camera frame where `mask` is non-zero (everywhere when it is empty), spread the same way.
// `fastThreshold`: the corner detector's brightness step (see FrameFastThreshold).
Features ExtractFrameFeatures(const cv::Mat& frameGray, const cv::Mat& mask, int fastThreshold = 10,
                              int count = kFrameKeypoints);
// The corner detector's step for a frame whose brightness varies by `contrast` (standard deviation, 0..255):
// 20 at normal contrast, down to 10 on flat, dim frames. A step of 10 everywhere took about 1.5 ms more of
// the 9 ms that features take on a 640 x 480 frame, for weak corners that are mostly dropped again.
int FrameFastThreshold(double contrast);
// Corners good for following, spread over the reference.
std::vector<cv::Point2f> PickTrackPoints(const cv::Mat& referenceGray, int count = kTrackPoints);

// Bits that differ between two 32-byte descriptors.
inline int HammingDistance(const std::uint8_t* a, const std::uint8_t* b) {
    int d = 0;
    for (int i = 0; i < 32; i += 8) {
        std::uint64_t x, y;
        __builtin_memcpy(&x, a + i, 8);
        __builtin_memcpy(&y, b + i, 8);
        d += __builtin_popcountll(x ^ y);
    }
    return d;
}

}  // namespace kivo::vision
