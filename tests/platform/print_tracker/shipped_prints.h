// The shipped prints with their recognition data as the build made them, loaded once per test program.
#pragma once

#include <algorithm>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "platform/print_tracker/recognition_data.h"

namespace kivo::vision::testing {

// The two lists run in parallel: pictures[i] and data[i] belong to the same print.
struct PrintSet {
    std::vector<cv::Mat> pictures;  // BGR at print resolution
    std::vector<RecognitionData> data;
};

inline const PrintSet& Prints() {
    static const PrintSet set = [] {
        PrintSet s;
        const std::string root = KIVO_GENERATED_CONTENT_DIR;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root + "/markers"))
            if (e.path().extension() == ".kvrd") names.push_back(e.path().stem().string());
        // Directory order is unspecified; sorting gives a print the same index on every machine.
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            Result<RecognitionData> d = ReadRecognitionDataFile(root + "/markers/" + n + ".kvrd");
            cv::Mat picture = cv::imread(root + "/prints/" + n + ".png", cv::IMREAD_COLOR);
            // A print lacking either half is left out of both lists, which keeps the indexes
            // matched. The set can therefore be smaller than the folder, or empty.
            if (!d || picture.empty()) continue;
            s.data.push_back(std::move(*d));
            // Copying a cv::Mat shares its pixels, so this is cheap.
            s.pictures.push_back(picture);
        }
        return s;
    }();
    return set;
}

}  // namespace kivo::vision::testing
