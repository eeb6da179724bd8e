// The shortlist index over the descriptors of every loaded target: hash tables keyed by fixed bit subsets
// of the 256-bit descriptors (locality-sensitive hashing for Hamming distance). A frame descriptor is
// compared only with the few stored descriptors that share a key with it, so a query costs nearly the same
// with 10 or 100 targets; each query keeps its nearest stored descriptor per target, which gives both the
// votes that rank the targets and the matches that the geometric check of the best ones starts from.
// Adding a target is one merge into each sorted table: loading stays cheap per file.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace kivo::vision {

struct IndexMatch {
    int query = 0;     // row of the frame descriptor
    int target = 0;    // slot of the target
    int train = 0;     // row of the target's descriptor
    int distance = 0;  // Hamming distance
};

class TargetIndex {
  public:
    static constexpr int kTables = 16;
    static constexpr int kKeyBits = 24;

    TargetIndex();
    // Adds the descriptors of the next target; returns its slot (0, 1, ...).
    int Add(const cv::Mat& descriptors);
    void Clear();
    int targetCount() const { return targets_; }
    std::size_t memoryBytes() const;

    // Matches of every query row, the nearest per target within `maxDistance`, kept only when that target
    // has no second descriptor nearly as near (which would make the match ambiguous). `votes` gets one
    // entry per target: how many queries matched it nearer than any other target.
    void Query(const cv::Mat& queries, int maxDistance, std::vector<IndexMatch>& matches,
               std::vector<int>& votes) const;

  private:
    std::uint32_t Key(int table, const std::uint8_t* descriptor) const;

    std::vector<std::uint16_t> bits_;  // kTables * kKeyBits bit positions in 0..255
    // Per table, key << 32 | entry, sorted: a lookup is a binary search, an addition one merge.
    std::vector<std::vector<std::uint64_t>> tables_;
    std::vector<std::uint8_t> descriptors_;  // 32 bytes an entry
    std::vector<std::int32_t> entryTarget_;
    std::vector<std::int32_t> entryRow_;
    int targets_ = 0;
    mutable std::vector<std::uint32_t> seen_;  // per entry: the last query that looked at it
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace kivo::vision
