// Recognition data of one printed image: what the tracker needs to find the print in a camera picture and
// to follow it, read from and written to the file format described in docs/recognition-data.md.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <span>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo::vision {

struct RecognitionData {
    // The trackable name the tracker reports (the marker name).
    std::string name;
    // The printed width of the image, in metres; the printed height follows from the reference's aspect.
    float widthMetres = 0;
    // The print in grey, 8 bits a pixel, row 0 at its top; keypoints and track points are in its pixels.
    cv::Mat reference;
    // Binary features of the reference over several scales, one 32-byte descriptor row per keypoint.
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    // Well-textured points spread over the print, followed from frame to frame while it is tracked.
    std::vector<cv::Point2f> trackPoints;
};

// Limits the reader enforces before it allocates anything.
struct RecognitionDataLimits {
    static constexpr std::size_t kMaxNameLength = 100;
    static constexpr int kMinSide = 32;
    static constexpr int kMaxSide = 1024;
    static constexpr std::uint32_t kMinKeypoints = 4;
    static constexpr std::uint32_t kMaxKeypoints = 8192;
    static constexpr std::uint32_t kMinTrackPoints = 4;
    static constexpr std::uint32_t kMaxTrackPoints = 1024;
    static constexpr float kMinWidthMetres = 0.005f;
    static constexpr float kMaxWidthMetres = 2.0f;
};

constexpr std::uint16_t kRecognitionDataVersion = 1;

// The file's bytes for the data. The data must be within the limits (what BuildRecognitionData makes is).
std::vector<std::uint8_t> EncodeRecognitionData(const RecognitionData& data);

// Reads the bytes of one file. An error says what is wrong and at which byte.
Result<RecognitionData> DecodeRecognitionData(std::span<const std::uint8_t> bytes);

// Reads a file; an error names the file and the reason. Only a regular file is read (a pipe or a device is
// refused without waiting on it), and one larger than the limits allow is refused before it is read.
Result<RecognitionData> ReadRecognitionDataFile(const std::string& path);
// Reads a file of a set named after its prints ("NAME.kvrd") and refuses it, naming the file and both names,
// when the name stored inside differs from its file name: a copy of another print's data would otherwise be
// loaded as that print, and the genuine file then refused as a duplicate.
Result<RecognitionData> ReadNamedRecognitionDataFile(const std::string& path);
// Replaces the file whole through DesktopFileSystem::WriteAtomic (a fresh temporary created exclusively,
// never through a link, synced and renamed into place), so a failed write never leaves a half file.
Status WriteRecognitionDataFile(const RecognitionData& data, const std::string& path);

// True when the text can be a trackable name: 1 to 100 letters, digits, '_' or '-'.
bool IsValidTrackableName(const std::string& name);

}  // namespace kivo::vision
