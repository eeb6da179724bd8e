// Making recognition data from a print picture, scoring how well a print can be recognised, and telling how
// alike two prints are: the work of the kivo-marker tool and of the build's content step.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "host/result.h"
#include "platform/vision/recognition_data.h"

namespace kivo::vision {

Result<RecognitionData> BuildRecognitionData(const cv::Mat& print, const std::string& name, float widthMetres);

// A score of 0 to 100 and what made it.
struct PrintScore {
    int score = 0;
    int featureCount = 0;      // keypoints the reference offers before any are dropped
    double spread = 0;         // share of the cells of an 8 x 8 grid holding at least three keypoints
    double selfSimilarity = 0; // share of keypoints with a look-alike elsewhere on the same print
    double flatShare = 0;      // share of the print without texture
    std::vector<std::string> reasons;
};
constexpr int kMinPrintScore = 75;

PrintScore ScorePrint(const RecognitionData& data);

// How many of a's features match b under one homography; above kTooAlikeInliers the detector could take one
// for the other.
int SimilarityInliers(const RecognitionData& a, const RecognitionData& b);
constexpr int kTooAlikeInliers = 20;

}  // namespace kivo::vision
