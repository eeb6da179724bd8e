// Prefix (Huffman) codes for deflate blocks: code lengths under a depth limit, canonical codes.
#pragma once

#include <cstdint>

namespace kivo {

// Deflate's deepest code.
constexpr int kMaxPrefixCodeBits = 15;

// The lengths of a prefix code for n symbols with the given counts, no code longer than maxBits
// (at most kMaxPrefixCodeBits); unused symbols get 0. It is the Huffman code when that fits; when the
// Huffman code is too deep, the counts are halved (keeping every used symbol) and the code is built again.
// At least two symbols must be used; the code is then complete, as strict decoders ask.
void BuildCodeLengths(const std::uint32_t* counts, int n, int maxBits, std::uint8_t* lengths);

// Canonical codes for the lengths, bit-reversed: deflate sends a code from its top bit while its bit
// stream fills bytes from their lowest bit.
void CanonicalCodes(const std::uint8_t* lengths, int n, std::uint32_t* codes);

}  // namespace kivo
