// Deflate block codes: within the depth limit, complete, and canonical.
#include "platform/gfx/prefix_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

// Kraft sum in units of 2^-maxBits: exactly 2^maxBits for a complete code.
std::uint64_t KraftSum(const std::vector<std::uint8_t>& lengths, int maxBits) {
    std::uint64_t sum = 0;
    for (auto len : lengths)
        if (len) sum += std::uint64_t{1} << (maxBits - len);
    return sum;
}

// Fibonacci counts make the Huffman code as deep as it gets: 24 symbols would need 23 bits.
TEST(PrefixCode, FibonacciCountsAreCutToTheLimitAndStayComplete) {
    std::vector<std::uint32_t> counts = {0};  // an unused symbol keeps no code
    for (std::uint32_t a = 1, b = 0; counts.size() < 25; b += a, std::swap(a, b)) counts.push_back(a);
    for (int maxBits : {7, 14, 15}) {
        std::vector<std::uint8_t> lengths(counts.size());
        BuildCodeLengths(counts.data(), static_cast<int>(counts.size()), maxBits, lengths.data());
        EXPECT_EQ(lengths[0], 0);
        for (std::size_t s = 1; s < counts.size(); ++s) {
            EXPECT_GE(lengths[s], 1) << "symbol " << s;
            EXPECT_LE(lengths[s], maxBits) << "symbol " << s;
        }
        EXPECT_EQ(KraftSum(lengths, maxBits), std::uint64_t{1} << maxBits) << "limit " << maxBits;
    }
}

TEST(PrefixCode, HuffmanLengthsWhenTheyFit) {
    const std::vector<std::uint32_t> counts = {10, 1, 0, 1, 2};
    std::vector<std::uint8_t> lengths(counts.size());
    BuildCodeLengths(counts.data(), 5, 15, lengths.data());
    EXPECT_EQ(lengths, (std::vector<std::uint8_t>{1, 3, 0, 3, 2}));
}

// The example of RFC 1951 section 3.2.2, with each code reversed for the low-bit-first stream.
TEST(PrefixCode, CanonicalCodesFollowTheDeflateRule) {
    const std::vector<std::uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
    const std::vector<std::uint32_t> codes = {0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111};
    std::vector<std::uint32_t> reversed(lengths.size());
    CanonicalCodes(lengths.data(), 8, reversed.data());
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        std::uint32_t back = 0;
        for (int b = 0; b < lengths[s]; ++b) back = (back << 1) | ((reversed[s] >> b) & 1);
        EXPECT_EQ(back, codes[s]) << "symbol " << s;
    }
}

}  // namespace
}  // namespace kivo
