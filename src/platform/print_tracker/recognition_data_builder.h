// Making recognition data from a print picture, scoring how well a print can be recognised, and telling how
// alike two prints are: the work of the kivo-marker tool and of the build's content step.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "host/result.h"
#include "platform/print_tracker/recognition_data.h"

namespace kivo::vision {

Result<RecognitionData> BuildRecognitionData(const cv::Mat& print, const std::string& name,
                                             float widthMetres);

// A score of 0 to 100 and what made it.
struct PrintScore {
    int score = 0;
    int featureCount = 0;       // keypoints the reference offers before any are dropped
    double spread = 0;          // share of the cells of an 8 x 8 grid holding at least three keypoints
    double selfSimilarity = 0;  // share of keypoints with a look-alike elsewhere on the same print
    double flatShare = 0;       // share of the print without texture
    std::vector<std::string> reasons;
};
constexpr int kMinPrintScore = 75;

PrintScore ScorePrint(const RecognitionData& data);

// How many matches of a's features to b's agree with one homography. Prints of one character share the figure
// and its name banner, which match; what tells them apart is the rest of the print, which the detector's
// check against the whole reference sees. A pair is too alike when more than kTooAlikeShare of the features
// of one print match the other. `from` and `to` are the matched feature positions of a and b.
int SimilarityInliers(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to);
constexpr double kTooAlikeShare = 0.25;

}  // namespace kivo::vision
