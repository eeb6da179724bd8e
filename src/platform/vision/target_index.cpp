// Locality-sensitive hash tables over binary descriptors.
#include "platform/vision/target_index.h"

#include <algorithm>
#include <random>

#include "platform/vision/features.h"

namespace kivo::vision {

// Finds likely nearest stored descriptors for each query without measuring against all of them.
// The constructor picks the bits each table reads, Key packs those bits of a descriptor, and Add
// files each row under its key in sorted tables. Query looks up the same keys, measures only
// entries that share one, and turns the distances into matches and votes. Query writes the shared
// seen_ and stamp_ although it is const, so calls on one index must not overlap.
TargetIndex::TargetIndex() {
    // The same bit subsets in every run: a fixed seed, distinct bits within a table.
    std::mt19937 random(20240611);
    for (int t = 0; t < kTables; ++t) {
        std::vector<std::uint16_t> all(256);
        for (int i = 0; i < 256; ++i) all[std::size_t(i)] = std::uint16_t(i);
        std::shuffle(all.begin(), all.end(), random);
        bits_.insert(bits_.end(), all.begin(), all.begin() + kKeyBits);
    }
    tables_.resize(kTables);
}

// Keeps bits_, so tables filled later are keyed the same way; slots count from 0 again, so earlier
// slot numbers no longer hold.
void TargetIndex::Clear() {
    for (auto& t : tables_) t.clear();
    descriptors_.clear();
    entryTarget_.clear();
    entryRow_.clear();
    seen_.clear();
    targets_ = 0;
}

std::size_t TargetIndex::memoryBytes() const {
    std::size_t tables = 0;
    for (const auto& t : tables_) tables += t.capacity() * 8;
    return tables + descriptors_.capacity() + entryTarget_.capacity() * 4 + entryRow_.capacity() * 4 +
           seen_.capacity() * 4;
}

std::uint32_t TargetIndex::Key(int table, const std::uint8_t* d) const {
    const std::uint16_t* b = bits_.data() + table * kKeyBits;
    std::uint32_t key = 0;
    // Bit number 13, for example, sits in byte 1 (13 >> 3) at position 5 (13 & 7).
    for (int i = 0; i < kKeyBits; ++i) key |= std::uint32_t((d[b[i] >> 3] >> (b[i] & 7)) & 1) << i;
    return key;
}

int TargetIndex::Add(const cv::Mat& descriptors) {
    const int slot = targets_++;
    std::vector<std::uint64_t> added(std::size_t(descriptors.rows));
    const std::uint32_t first = std::uint32_t(entryTarget_.size());
    for (int r = 0; r < descriptors.rows; ++r) {
        const std::uint8_t* d = descriptors.ptr(r);
        descriptors_.insert(descriptors_.end(), d, d + 32);
        entryTarget_.push_back(slot);
        entryRow_.push_back(r);
    }
    for (int t = 0; t < kTables; ++t) {
        for (int r = 0; r < descriptors.rows; ++r)
            added[std::size_t(r)] =
                std::uint64_t(Key(t, descriptors.ptr(r))) << 32 | (first + std::uint32_t(r));
        // With the key in the high half and the entry in the low half, sorting puts equal keys
        // side by side, which Query's binary search relies on.
        std::sort(added.begin(), added.end());
        std::vector<std::uint64_t>& table = tables_[std::size_t(t)];
        const std::size_t old = table.size();
        table.insert(table.end(), added.begin(), added.end());
        // Both runs are already sorted, so a merge restores the order without sorting the old
        // entries again.
        std::inplace_merge(table.begin(), table.begin() + std::ptrdiff_t(old), table.end());
    }
    // With the marks and the stamp all at 0, the next query's stamp of 1 matches no entry.
    seen_.assign(entryTarget_.size(), 0);
    stamp_ = 0;
    return slot;
}

void TargetIndex::Query(const cv::Mat& queries, int maxDistance, std::vector<IndexMatch>& matches,
                        std::vector<int>& votes) const {
    matches.clear();
    votes.assign(std::size_t(targets_), 0);
    if (entryTarget_.empty()) return;
    struct Nearest {
        int target, entry, best, second;
    };
    std::vector<Nearest> nearest;
    for (int q = 0; q < queries.rows; ++q) {
        const std::uint8_t* d = queries.ptr(q);
        // A fresh stamp unmarks all entries at once; after it wraps to 0, old marks could match
        // again, so they are wiped.
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        nearest.clear();
        for (int t = 0; t < kTables; ++t) {
            const std::vector<std::uint64_t>& table = tables_[std::size_t(t)];
            const std::uint64_t key = std::uint64_t(Key(t, d));
            for (auto at = std::lower_bound(table.begin(), table.end(), key << 32);
                 at != table.end() && (*at >> 32) == key; ++at) {
                const int e = int(std::uint32_t(*at));
                if (seen_[std::size_t(e)] == stamp_) continue;
                seen_[std::size_t(e)] = stamp_;
                const int distance = HammingDistance(d, descriptors_.data() + std::size_t(e) * 32);
                const int target = entryTarget_[std::size_t(e)];
                auto it = std::find_if(nearest.begin(), nearest.end(),
                                       [&](const Nearest& n) { return n.target == target; });
                if (it == nearest.end()) {
                    // 256 is the largest distance 256 bits allow, so a lone candidate passes the
                    // ratio test below unless its distance exceeds 204.
                    nearest.push_back({target, e, distance, 256});
                } else if (distance < it->best) {
                    it->second = it->best;
                    it->best = distance;
                    it->entry = e;
                } else if (distance < it->second) {
                    it->second = distance;
                }
            }
        }
        // Every target's nearest goes to the matches; the vote goes only to the targets nearest of all, so
        // a descriptor that looks like something in many prints does not lift them all.
        int nearestOfAll = maxDistance + 1;
        // The best must clearly beat the same target's second: with a best of 40, a second of 50
        // passes and 49 does not.
        for (const Nearest& n : nearest)
            if (n.second * 4 >= n.best * 5) nearestOfAll = std::min(nearestOfAll, n.best);
        for (const Nearest& n : nearest) {
            if (n.best > maxDistance || n.second * 4 < n.best * 5) continue;
            matches.push_back({q, n.target, entryRow_[std::size_t(n.entry)], n.best});
            if (n.best == nearestOfAll) ++votes[std::size_t(n.target)];
        }
    }
}

}  // namespace kivo::vision
