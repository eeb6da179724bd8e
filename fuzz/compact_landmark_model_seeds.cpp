// Writes the compact landmark model fuzzer's seeds into a folder: small models made by the writer itself.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/face_tracker/compact_landmark_model.h"

namespace {

// Nothing here is random, so each run gives the same model for the same arguments. The sizes are
// set before the loops because the split and leaf counts are asked of the model itself.
kivo::vision::CompactLandmarkModel Small(int points, int levels, int trees, int depth, int pixels) {
    kivo::vision::CompactLandmarkModel m;
    m.pointCount = points;
    m.treeDepth = depth;
    m.treesPerLevel = trees;
    m.pixelsPerLevel = pixels;
    for (int i = 0; i < 2 * points; ++i) m.initialShape.push_back(0.2f + 0.6f * float(i % 5) / 4);
    for (int l = 0; l < levels; ++l) {
        kivo::vision::CompactLandmarkModel::Level& level = m.levels.emplace_back();
        for (int i = 0; i < pixels; ++i) {
            // The remainder keeps the anchor below the point count, and adding the level shifts
            // the pattern from one level to the next.
            level.anchors.push_back(std::uint8_t((i * 3 + l) % points));
            level.deltas.push_back(0.05f * float(i % 3 - 1));
            level.deltas.push_back(0.04f * float(i % 5 - 2));
        }
        // Both pixel numbers stay below the pixel count. They also differ: their gap before the
        // remainder is 6s + 1, which is odd and so no multiple of 2, 6 or 12, the counts main
        // uses. Thresholds run from -50 to 50.
        for (int s = 0; s < trees * m.SplitsPerTree(); ++s)
            level.splits.push_back({std::uint16_t(s % pixels), std::uint16_t((s * 7 + 1) % pixels),
                                    std::int16_t(s * 37 % 101 - 50)});
        for (int t = 0; t < trees; ++t) level.leafScales.push_back(0.0005f * float(t + 1));
        // Values run from -127 to 127, so the cast to eight bits loses nothing.
        for (int v = 0; v < trees * m.LeavesPerTree() * 2 * points; ++v)
            level.leaves.push_back(std::int8_t(v * 29 % 255 - 127));
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: compact_landmark_model_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    int n = 0;
    for (const auto& m : {Small(2, 1, 1, 1, 2), Small(5, 2, 3, 2, 6), Small(9, 3, 4, 3, 12)}) {
        const std::vector<std::uint8_t> bytes = kivo::vision::EncodeCompactLandmarkModel(m);
        std::ofstream(folder + "/seed" + std::to_string(n++) + ".kflm", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return 0;
}
