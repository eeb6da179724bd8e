// libFuzzer target for the compact landmark model's reader: no input may crash it or make it allocate
// beyond the file's size, whatever it accepts must write back to the same bytes, and a fit with it must
// stay inside the model and the picture (the sanitizers watch).
#include <libdeflate.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/face_tracker/compact_landmark_model.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
    using namespace kivo::vision;
    const kivo::Result<CompactLandmarkModel> read = DecodeCompactLandmarkModel(bytes, "input");
    if (!read) {
        if (read.message().empty()) std::abort();
        return;
    }
    const std::vector<std::uint8_t> written = EncodeCompactLandmarkModel(*read);
    if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end())) std::abort();
    cv::Mat grey(48, 40, CV_8UC1);
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x) grey.at<std::uint8_t>(y, x) = std::uint8_t(x * 13 + y * 7);
    std::vector<cv::Point2f> points(std::size_t(read->pointCount));
    FitCompactLandmarks(*read, grey, cv::Rect(4, 6, 30, 30), points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check({data, size});
    // The same bytes with their checksum made right, so the fuzzer also reaches the checks behind it.
    if (size >= 4) {
        std::vector<std::uint8_t> fixed(data, data + size);
        const std::uint32_t crc = libdeflate_crc32(0, fixed.data(), size - 4);
        for (int i = 0; i < 4; ++i) fixed[size - 4 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
        Check(fixed);
    }
    return 0;
}
