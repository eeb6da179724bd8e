// What the face tests share: the landmark model, loaded once per test program, and the shared portrait.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/face_tracker/face_landmarks.h"
#include "support/test_data.h"

namespace kivo::vision::testing {

// KIVO_FACE_MODEL names another model file for the whole test program (the compact one, say).
inline const FaceLandmarker& SharedLandmarker() {
    static const std::unique_ptr<FaceLandmarker> model = [] {
        const char* other = std::getenv("KIVO_FACE_MODEL");
        auto loaded = FaceLandmarker::Load(other && *other ? other : kDefaultFaceModelPath);
        if (!loaded) throw std::runtime_error(loaded.message());
        return std::move(*loaded);
    }();
    return *model;
}

inline std::string PortraitPath() {
    return kivo::testing::TestDataPath("faces/astronaut.png");
}

inline const cv::Mat& Portrait() {
    static const cv::Mat portrait = cv::imread(PortraitPath(), cv::IMREAD_COLOR);
    return portrait;
}

inline cv::Mat Grey(const cv::Mat& bgr) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

}  // namespace kivo::vision::testing
