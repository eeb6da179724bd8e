// Locality-sensitive hash tables over binary descriptors.
#include "platform/print_tracker/target_index.h"

#include <algorithm>
#include <random>

#include "platform/print_tracker/features.h"

namespace kivo::vision {

namespace {

// Two entries of one target this near on the print are the same place seen in two views.
constexpr float kSamePlacePixels = 8;
constexpr std::uint32_t kKeys = 1u << TargetIndex::kKeyBits;

}  // namespace

TargetIndex::TargetIndex() {
    // The same bit subsets in every run: a fixed seed, distinct bits within a table.
    std::mt19937 random(20240611);
    for (int t = 0; t < kTables; ++t) {
        std::vector<std::uint16_t> all(256);
        for (int i = 0; i < 256; ++i) all[std::size_t(i)] = std::uint16_t(i);
        std::shuffle(all.begin(), all.end(), random);
        bits_.insert(bits_.end(), all.begin(), all.begin() + kKeyBits);
    }
    buckets_.resize(kTables);
    bucketStart_.resize(kTables);
}

void TargetIndex::Clear() {
    descriptors_.clear();
    keys_.clear();
    places_.clear();
    entryTarget_.clear();
    entryRow_.clear();
    for (auto& b : buckets_) b.clear();
    for (auto& s : bucketStart_) s.clear();
    laidOut_ = false;
    targets_ = 0;
}

std::size_t TargetIndex::memoryBytes() const {
    std::size_t bytes = descriptors_.capacity() + keys_.capacity() * 2 + places_.capacity() * 8 +
                        entryTarget_.capacity() * 4 + entryRow_.capacity() * 4;
    for (const auto& b : buckets_) bytes += b.capacity() * sizeof(Slot);
    for (const auto& s : bucketStart_) bytes += s.capacity() * 4;
    return bytes;
}

std::uint32_t TargetIndex::Key(int table, const std::uint8_t* d) const {
    const std::uint16_t* b = bits_.data() + table * kKeyBits;
    std::uint32_t key = 0;
    for (int i = 0; i < kKeyBits; ++i) key |= std::uint32_t((d[b[i] >> 3] >> (b[i] & 7)) & 1) << i;
    return key;
}

int TargetIndex::Add(const cv::Mat& descriptors, const std::vector<cv::KeyPoint>& keypoints) {
    CV_Assert(descriptors.cols == 32 && std::size_t(descriptors.rows) == keypoints.size());
    const int slot = targets_++;
    for (int r = 0; r < descriptors.rows; ++r) {
        const std::uint8_t* d = descriptors.ptr(r);
        descriptors_.insert(descriptors_.end(), d, d + 32);
        for (int t = 0; t < kTables; ++t) keys_.push_back(std::uint16_t(Key(t, d)));
        places_.push_back(keypoints[std::size_t(r)].pt);
        entryTarget_.push_back(slot);
        entryRow_.push_back(r);
    }
    laidOut_ = false;
    return slot;
}

// A counting sort of the entries by key, table by table.
void TargetIndex::LayOutBuckets() {
    const std::size_t entries = entryTarget_.size();
    for (int t = 0; t < kTables; ++t) {
        std::vector<std::uint32_t>& start = bucketStart_[std::size_t(t)];
        std::vector<Slot>& bucket = buckets_[std::size_t(t)];
        start.assign(kKeys + 1, 0);
        for (std::size_t e = 0; e < entries; ++e) ++start[keys_[e * kTables + std::size_t(t)] + 1u];
        for (std::uint32_t k = 0; k < kKeys; ++k) start[k + 1] += start[k];
        bucket.resize(entries);
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t e = 0; e < entries; ++e) {
            std::uint64_t word;
            __builtin_memcpy(&word, descriptors_.data() + e * 32 + 8 * std::size_t(t % 4), 8);
            bucket[next[keys_[e * kTables + std::size_t(t)]]++] = {word, std::uint32_t(e)};
        }
    }
    laidOut_ = true;
}

// On x86-64, built for processors with a popcount instruction as well as for those without (the baseline
// has none: without it each word of a distance is a call into the compiler's software count).
#if defined(__x86_64__)
#define KIVO_WITH_POPCOUNT __attribute__((target_clones("popcnt", "default")))
#else
#define KIVO_WITH_POPCOUNT
#endif
KIVO_WITH_POPCOUNT void TargetIndex::Query(const cv::Mat& queries, int maxDistance,
                                           std::vector<IndexMatch>& matches, std::vector<int>& votes) {
    matches.clear();
    votes.assign(std::size_t(targets_), 0);
    if (entryTarget_.empty() || queries.rows == 0) return;
    if (!laidOut_) LayOutBuckets();
    const std::uint32_t rows = std::uint32_t(queries.rows);
    // A descriptor farther than this can be neither a match nor a near second to one.
    const int farthest = maxDistance * 5 / 4;
    // A match within `maxDistance` differs in about a quarter of that in a word of 64 of its bits.
    const int wordLimit = maxDistance / 4;
    // Keys shared by many entries (motifs common to many prints) say little and cost most: a bucket
    // beyond eight times the mean is passed over.
    const std::ptrdiff_t bucketCap = std::ptrdiff_t(8 * entryTarget_.size() / kKeys + 16);

    // First the pairs of query and entry worth a full comparison, table by table with the queries in key
    // order, so the buckets are read in memory order instead of at random (random reads were most of a
    // query's time). Entries of one bucket are alike, since prints share their motifs: most are told
    // apart by one word of the descriptor, kept in the bucket, before the whole descriptor is fetched.
    pairs_.clear();
    for (int t = 0; t < kTables; ++t) {
        keyed_.clear();
        for (std::uint32_t q = 0; q < rows; ++q)
            keyed_.push_back(std::uint64_t(Key(t, queries.ptr(int(q)))) << 32 | q);
        std::sort(keyed_.begin(), keyed_.end());
        const std::vector<std::uint32_t>& start = bucketStart_[std::size_t(t)];
        const Slot* slots = buckets_[std::size_t(t)].data();
        for (std::size_t i = 0; i < keyed_.size(); ++i) {
            // Buckets a few lookups ahead are fetched while this one is read.
            if (i + 4 < keyed_.size()) __builtin_prefetch(slots + start[keyed_[i + 4] >> 32]);
            const std::uint32_t key = std::uint32_t(keyed_[i] >> 32), q = std::uint32_t(keyed_[i]);
            const Slot* at = slots + start[key];
            const Slot* end = slots + start[key + 1];
            if (end - at > bucketCap) continue;
            std::uint64_t word;
            __builtin_memcpy(&word, queries.ptr(int(q)) + 8 * (t % 4), 8);
            for (; at != end; ++at)
                if (__builtin_popcountll(word ^ at->word) <= wordLimit)
                    pairs_.push_back(std::uint64_t(q) << 32 | at->entry);
        }
    }
    // Grouped by query (a counting sort).
    pairStart_.assign(rows + 1, 0);
    for (const std::uint64_t p : pairs_) ++pairStart_[(p >> 32) + 1];
    for (std::uint32_t q = 0; q < rows; ++q) pairStart_[q + 1] += pairStart_[q];
    grouped_.resize(pairs_.size());
    {
        std::vector<std::uint32_t> next(pairStart_.begin(), pairStart_.end() - 1);
        for (const std::uint64_t p : pairs_) grouped_[next[p >> 32]++] = std::uint32_t(p);
    }

    struct Nearest {
        int entry = -1, best = 256, second = 256;
    };
    // Per target, reset through the list of targets a query touched.
    std::vector<Nearest> nearest(static_cast<std::size_t>(targets_));
    std::vector<int> touched;
    for (std::uint32_t q = 0; q < rows; ++q) {
        const std::uint8_t* d = queries.ptr(int(q));
        for (std::uint32_t i = pairStart_[q]; i < pairStart_[q + 1]; ++i) {
            if (i + 8 < grouped_.size())
                __builtin_prefetch(descriptors_.data() + std::size_t(grouped_[i + 8]) * 32);
            const std::uint32_t e = grouped_[i];
            const int distance = HammingDistance(d, descriptors_.data() + std::size_t(e) * 32);
            if (distance > farthest) continue;
            const int target = entryTarget_[e];
            Nearest& n = nearest[std::size_t(target)];
            if (n.entry < 0) {
                touched.push_back(target);
                n.entry = int(e);
                n.best = distance;
                continue;
            }
            // The same entry again, from another table.
            if (n.entry == int(e)) continue;
            const cv::Point2f& here = places_[e];
            const cv::Point2f& there = places_[std::size_t(n.entry)];
            const bool samePlace = std::abs(here.x - there.x) < kSamePlacePixels &&
                                   std::abs(here.y - there.y) < kSamePlacePixels;
            if (distance < n.best) {
                if (!samePlace) n.second = n.best;
                n.best = distance;
                n.entry = int(e);
            } else if (distance < n.second && !samePlace) {
                n.second = distance;
            }
        }
        // Every target's nearest goes to the matches; the vote goes only to the targets nearest of all, so
        // a descriptor that looks like something in many prints does not lift them all.
        int nearestOfAll = maxDistance + 1;
        for (int target : touched) {
            const Nearest& n = nearest[std::size_t(target)];
            if (n.second * 4 >= n.best * 5) nearestOfAll = std::min(nearestOfAll, n.best);
        }
        for (int target : touched) {
            Nearest& n = nearest[std::size_t(target)];
            if (n.best <= maxDistance && n.second * 4 >= n.best * 5) {
                matches.push_back({int(q), target, entryRow_[std::size_t(n.entry)], n.best});
                if (n.best == nearestOfAll) ++votes[std::size_t(target)];
            }
            n = Nearest();
        }
        touched.clear();
    }
}

}  // namespace kivo::vision
