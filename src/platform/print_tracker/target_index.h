// The shortlist index over the descriptors of every loaded target: hash tables keyed by fixed bit subsets
// of the 256-bit descriptors (locality-sensitive hashing for Hamming distance). A frame descriptor is
// compared only with the stored descriptors that share a key with it in some table; each query keeps its
// nearest stored descriptor per target, which gives both the votes that rank the targets and the matches
// that the geometric check of the best ones starts from. Keys are short (14 bits), so a true match that
// differs in a fifth of its bits still meets its partner in about half the queries; the buckets stay small
// enough that a query costs a few microseconds at 100 targets.
// Adding a target only appends its entries and their keys; the buckets are laid out again, by one counting
// pass per table, at the first query after additions, so loading stays cheap per file.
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
    static constexpr int kKeyBits = 14;

    TargetIndex();
    // Adds the descriptors of the next target with their keypoints (in the target's reference pixels);
    // returns its slot (0, 1, ...).
    int Add(const cv::Mat& descriptors, const std::vector<cv::KeyPoint>& keypoints);
    void Clear();
    int targetCount() const { return targets_; }
    std::size_t memoryBytes() const;

    // Matches of every query row, the nearest per target within `maxDistance`, kept only when that target
    // has no second descriptor nearly as near at another place of the print (which would make the match
    // ambiguous; the same place seen in another view of the print does not count). `votes` gets one entry
    // per target: how many queries matched it nearer than any other target.
    void Query(const cv::Mat& queries, int maxDistance, std::vector<IndexMatch>& matches,
               std::vector<int>& votes);

  private:
    std::uint32_t Key(int table, const std::uint8_t* descriptor) const;
    void LayOutBuckets();

    std::vector<std::uint16_t> bits_;        // kTables * kKeyBits bit positions in 0..255
    std::vector<std::uint8_t> descriptors_;  // 32 bytes an entry
    std::vector<std::uint16_t> keys_;        // kTables keys an entry
    std::vector<cv::Point2f> places_;        // where on its print each entry lies
    std::vector<std::int32_t> entryTarget_;
    std::vector<std::int32_t> entryRow_;
    int targets_ = 0;
    // Per table: the entries ordered by key, each with one 64-bit word of its descriptor (word table % 4),
    // and where each key's run starts (2^kKeyBits + 1 offsets).
    struct [[gnu::packed]] Slot {  // 12 bytes, not 16
        std::uint64_t word;
        std::uint32_t entry;
    };
    std::vector<std::vector<Slot>> buckets_;
    std::vector<std::vector<std::uint32_t>> bucketStart_;
    bool laidOut_ = false;
    // Scratch of a query, kept to spare allocations: keys of the queries, the pairs of query and entry to
    // compare, and those pairs grouped by query.
    std::vector<std::uint64_t> keyed_;
    std::vector<std::uint64_t> pairs_;
    std::vector<std::uint32_t> pairStart_;
    std::vector<std::uint32_t> grouped_;
};

}  // namespace kivo::vision
