// Picture files for the camera tests, made when a test runs: a textured picture of any size, and a PNG that
// is only its header, declaring a size without the pixels (a decoder would allocate them all first).
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

namespace kivo::testing {

// Grey noise, so that the trackers find corners and features to work on.
inline cv::Mat NoisePicture(cv::Size size) {
    cv::Mat picture(size, CV_8UC3);
    cv::RNG rng(size.width * 7919 + size.height);
    rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
    return picture;
}

inline bool WriteNoisePicture(const std::string& path, cv::Size size) {
    return cv::imwrite(path, NoisePicture(size));
}

// The signature, the IHDR chunk of an 8-bit RGB picture of that size and the IEND chunk, checksums right:
// a file every PNG reader takes as a picture of that size whose pixels are cut off.
inline void WritePngHeader(const std::string& path, std::uint32_t width, std::uint32_t height) {
    const auto crc = [](const std::vector<std::uint8_t>& bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::uint8_t b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    const auto be32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
    };
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* name, const std::vector<std::uint8_t>& data) {
        be32(file, std::uint32_t(data.size()));
        std::vector<std::uint8_t> named(name, name + 4);
        named.insert(named.end(), data.begin(), data.end());
        file.insert(file.end(), named.begin(), named.end());
        be32(file, crc(named));
    };
    std::vector<std::uint8_t> header;
    be32(header, width);
    be32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk("IHDR", header);
    chunk("IEND", {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// The pictures every camera path is tried with: those out of range are refused with their size, the others
// open.
struct PictureSizeCase {
    const char* name;
    cv::Size size;
    bool headerOnly;  // a PNG header declaring the size, no pixels
    bool opens;
};
inline const std::array<PictureSizeCase, 6> kPictureSizeCases = {{
    {"one pixel wide", {1, 480}, false, false},
    {"one pixel", {1, 1}, false, false},
    {"20000x20000 declared", {20000, 20000}, true, false},
    {"the smallest", {16, 16}, false, true},
    {"the thinnest and longest", {16, 8192}, false, true},
    {"a camera's", {640, 480}, false, true},
}};

// Writes the case's picture as WxH.png in `folder` and returns its path.
inline std::string WriteCasePicture(const std::string& folder, const PictureSizeCase& c) {
    const std::string path =
        folder + "/" + std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + ".png";
    if (c.headerOnly)
        WritePngHeader(path, std::uint32_t(c.size.width), std::uint32_t(c.size.height));
    else
        WriteNoisePicture(path, c.size);
    return path;
}

}  // namespace kivo::testing
