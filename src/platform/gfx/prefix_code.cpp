// Huffman code lengths under a depth limit, and deflate's canonical codes for them.
#include "platform/gfx/prefix_code.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace kivo {

// Turns symbol counts into deflate code words in two steps: this function picks the lengths, and
// CanonicalCodes derives the bits from those lengths alone. Nodes below n are symbols and those
// from n up are merges of the two lightest nodes. Counts 1, 1, 2, 4 give lengths 3, 3, 2, 1. At
// most 2^maxBits symbols may be used, or the loop could not end.
void BuildCodeLengths(const std::uint32_t* counts, int n, int maxBits, std::uint8_t* lengths) {
    std::vector<std::uint32_t> weight(counts, counts + n);
    std::vector<int> parent(2 * static_cast<std::size_t>(n));
    std::vector<int> depth(2 * static_cast<std::size_t>(n));
    for (;;) {
        using Entry = std::pair<std::uint64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        for (int s = 0; s < n; ++s)
            if (weight[s]) queue.push({weight[s], s});
        int next = n;
        while (queue.size() > 1) {
            const Entry a = queue.top();
            // Equal weights pop lower indices first, so symbols merge before built nodes, which
            // keeps the tree shallow.
            queue.pop();
            const Entry b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        // Parents are made after their children, so walking down from the root sets each depth in turn.
        depth[next - 1] = 0;
        for (int node = next - 2; node >= n; --node) depth[node] = depth[parent[node]] + 1;
        int deepest = 0;
        for (int s = 0; s < n; ++s) {
            lengths[s] = weight[s] ? static_cast<std::uint8_t>(depth[parent[s]] + 1) : 0;
            deepest = std::max<int>(deepest, lengths[s]);
        }
        if (deepest <= maxBits) return;
        // Rounding up keeps a count of 1 at 1. With maxBits 2, counts 1, 1, 2, 4 become 1, 1, 1,
        // 2, and each length is 2.
        for (auto& w : weight)
            if (w) w = (w + 1) / 2;
    }
}

void CanonicalCodes(const std::uint8_t* lengths, int n, std::uint32_t* codes) {
    std::array<std::uint32_t, kMaxPrefixCodeBits + 2> countOfLength{};
    for (int s = 0; s < n; ++s) ++countOfLength[lengths[s]];
    // Unused symbols take no code space; counting them would shift every code.
    countOfLength[0] = 0;
    std::array<std::uint32_t, kMaxPrefixCodeBits + 2> next{};
    for (int bits = 1, code = 0; bits <= kMaxPrefixCodeBits; ++bits) {
        // Lengths 3, 3, 2, 1 start at 0, 10 and 110 for one, two and three bits.
        code = (code + static_cast<int>(countOfLength[bits - 1])) << 1;
        next[bits] = static_cast<std::uint32_t>(code);
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        std::uint32_t code = next[len]++, reversed = 0;
        // Code 110 is stored as 011. Entries of unused symbols stay untouched.
        for (int b = 0; b < len; ++b, code >>= 1) reversed = (reversed << 1) | (code & 1);
        codes[s] = reversed;
    }
}

}  // namespace kivo
