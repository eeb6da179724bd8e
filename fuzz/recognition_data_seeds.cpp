// Writes the recognition-data fuzzer's seeds into a folder: small files made by the writer itself.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/print_tracker/recognition_data.h"

namespace {

// Builds three small records by index arithmetic alone, so each run starts from the same values,
// then encodes each one into a file named after its seed. main gives Small the sizes and the name
// and writes out what EncodeRecognitionData returns. The reference picture is three columns wider
// than it is high, so rows and columns cannot be swapped unnoticed.
kivo::vision::RecognitionData Small(int side, int keypoints, int trackPoints, const std::string& name) {
    kivo::vision::RecognitionData d;
    d.name = name;
    d.widthMetres = 0.05f;
    d.reference = cv::Mat(side, side + 3, CV_8UC1);
    for (int y = 0; y < d.reference.rows; ++y)
        for (int x = 0; x < d.reference.cols; ++x)
            d.reference.at<std::uint8_t>(y, x) = std::uint8_t(x * 7 + y * 3);
    d.descriptors = cv::Mat(keypoints, 32, CV_8UC1);
    for (int i = 0; i < keypoints; ++i) {
        // The remainders keep points inside the picture and angles below 360: with side 32,
        // keypoint 5 lies at (5, 2) with angle 50.
        d.keypoints.emplace_back(cv::Point2f(float(i % side), float(i / 2 % side)), 31.f, float(i * 10 % 360),
                                 0.5f, i % 8);
        for (int b = 0; b < 32; ++b) d.descriptors.at<std::uint8_t>(i, b) = std::uint8_t(i * 31 + b);
    }
    for (int i = 0; i < trackPoints; ++i) d.trackPoints.emplace_back(float(i % side), float(i % side) / 2);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: recognition_data_seeds FOLDER\n";
        return 2;
    }
    const std::pair<std::string, kivo::vision::RecognitionData> seeds[] = {
        {"smallest", Small(32, 4, 4, "Kartu_Zephra_1")},
        {"some", Small(40, 12, 6, "Tattoo_Mosswen_10")},
        {"long-name", Small(32, 5, 5, std::string(100, 'k'))},
    };
    for (const auto& [name, data] : seeds) {
        const std::vector<std::uint8_t> bytes = kivo::vision::EncodeRecognitionData(data);
        // Binary mode keeps newline bytes from being translated on Windows.
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return 0;
}
