// The compact landmark model: the 68-point model's cascade of regression trees with whole-number split
// thresholds and 8-bit leaf offsets, its file format (docs/face.md, "The compact landmark model"), its
// conversion from the full model's file, and the cascade that fits it in a picture.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <span>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo::vision {

// The file's first bytes, which also tell it from the full model's file.
inline constexpr std::array<char, 8> kCompactModelMagic = {'K', 'I', 'V', 'O', 'F', 'L', 'M', 0x1a};
inline constexpr std::uint32_t kCompactModelVersion = 1;
// What the format holds: an anchor is one byte, a split's pixel index two. The difference of two 8-bit grey
// values lies in −255…255, so a threshold below −256 or above 255 decides nothing one at the bound would not.
inline constexpr int kCompactModelMostPoints = 255;
inline constexpr int kCompactModelMostLevels = 100;
inline constexpr int kCompactModelMostTrees = 10000;
inline constexpr int kCompactModelMostDepth = 12;
inline constexpr int kCompactModelMostPixels = 65535;
inline constexpr int kCompactModelLowestThreshold = -256, kCompactModelHighestThreshold = 255;
// Bounds on the values, in box widths, that keep a fit's arithmetic in range: the mean shape's points and
// the feature pixels' offsets lie within ±16, the mean shape's points spread over at least 0.01 (root mean
// square from their centre), and all trees' largest offsets add up to at most 1000. The 68-point model:
// −0.19…1.07, 0.35 and 46.
inline constexpr float kCompactModelLargestPosition = 16;
inline constexpr double kCompactModelLeastSpread = 1e-4;
inline constexpr double kCompactModelLargestReach = 1000;

struct CompactLandmarkModel {
    // A split sends a picture to the node's first child (2i + 1) when the grey value of feature pixel
    // `first` less that of `second` exceeds `threshold`, else to the second (2i + 2). The full model's
    // thresholds are fractions, but the difference of two 8-bit values is a whole number, so the
    // threshold's floor gives the same answer for every picture.
    struct Split {
        std::uint16_t first = 0, second = 0;
        std::int16_t threshold = 0;
    };
    // One level of the cascade: its feature pixels, each a fixed offset (in the unit square of the
    // mean shape) from one point of the shape, and its trees, all of the model's depth.
    struct Level {
        std::vector<std::uint8_t> anchors;  // per feature pixel, the point it hangs on
        std::vector<float> deltas;          // per feature pixel, its offset x, y
        std::vector<Split> splits;          // per tree, its 2^depth − 1 splits breadth first
        std::vector<float> leafScales;      // per tree, the size of one step of its leaf offsets
        std::vector<std::int8_t> leaves;    // per tree, 2^depth leaves of 2 × points steps (x, y per point)
    };

    int pointCount = 0;
    int treeDepth = 0;
    int treesPerLevel = 0;
    int pixelsPerLevel = 0;
    // The mean shape the cascade starts from, x, y per point, in the unit square of the face's box.
    std::vector<float> initialShape;
    std::vector<Level> levels;

    int SplitsPerTree() const { return (1 << treeDepth) - 1; }
    int LeavesPerTree() const { return 1 << treeDepth; }
};

// The model in the file format, byte for byte the same for the same model.
std::vector<std::uint8_t> EncodeCompactLandmarkModel(const CompactLandmarkModel& model);
// Reads the file format; an error names `name` and what is wrong ("NAME: ..."). Every count is checked
// against its range and the bytes there are before anything is read or allocated, and every index
// against what it indexes, so a fit never reads outside the model.
Result<CompactLandmarkModel> DecodeCompactLandmarkModel(std::span<const std::uint8_t> bytes,
                                                        const std::string& name);
Result<CompactLandmarkModel> ReadCompactLandmarkModel(const std::string& path);
// Whether a file starts with the compact model's magic (false for a file that cannot be read).
bool IsCompactLandmarkModelFile(const std::string& path);

// The full model's file (its 68 points, every tree of one depth) as the compact model: thresholds
// floored, each tree's leaf offsets scaled so its largest is ±127 steps and rounded.
Result<CompactLandmarkModel> CompactLandmarkModelFromFull(const std::string& fullModelPath);

// The shape fitted inside `box` of an 8-bit grey picture, as the full model fits it: whole pixels, the
// box's corners at its first and last pixel rows and columns. `out` holds pointCount points.
void FitCompactLandmarks(const CompactLandmarkModel& model, const cv::Mat& grey, const cv::Rect& box,
                         std::span<cv::Point2f> out);

}  // namespace kivo::vision
