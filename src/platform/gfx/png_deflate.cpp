// The deflate blocks of the PNG writer: run search, length-limited Huffman codes, block headers, bit output.
#include "platform/gfx/png_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/gfx/prefix_code.h"

namespace kivo {

namespace {

constexpr std::size_t kBlockInput = 1 << 16;  // input bytes per Huffman block
constexpr std::size_t kStoredMax = 65535;     // the most bytes one stored block holds
// A match repeats the previous RGB pixel, or the one before it: patterns that alternate from pixel to
// pixel (dithering, checks, stripes one pixel wide) repeat at two pixels and never at one.
constexpr std::size_t kNear = 3;
constexpr std::size_t kFar = 6;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kLiteralLengthSymbols = 286;
constexpr int kEndOfBlock = 256;
// The literal/length code is kept one bit shorter than deflate allows, so that four literals (56 bits)
// fit between two drains of the bit writer; that costs next to nothing in size.
constexpr int kMaxLiteralLengthBits = 14;
constexpr int kCodeLengthSymbols = 19;
constexpr int kMaxCodeLengthBits = 7;
// Distance 3 is distance code 2 with no extra bits, distance 6 code 4 with one extra bit of 1. The near
// one, by far the more common, gets a 1-bit code; code 0 gets a length too so that the distance code is
// complete, which strict decoders ask for.
constexpr int kDistanceCodes = 5;
constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceLengths = {2, 0, 1, 0, 2};
// The canonical codes of those lengths, bit-reversed: code 2 is "0", code 0 "10", code 4 "11".
constexpr std::uint32_t kNearDistanceBits = 0;
constexpr int kNearDistanceWidth = 1;
constexpr std::uint32_t kFarDistanceBits = 3 | (1u << 2);  // the code, then the extra bit
constexpr int kFarDistanceWidth = 3;
// The order in which a dynamic block header lists the code-length code's lengths.
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Tokens, as counted for a block's codes: 0-255 a literal byte, 256 + (length - 3) a match of that length
// at distance 3, kFarTokens + (length - 3) one at distance 6.
constexpr int kLengthKinds = int(kMaxMatch - kMinMatch) + 1;
constexpr int kFarTokens = 256 + kLengthKinds;
constexpr int kTokenKinds = kFarTokens + kLengthKinds;
using Match = PngDeflater::Match;
using TokenCounts = std::array<std::uint32_t, kTokenKinds>;

struct LengthSymbol {
    std::uint16_t symbol;
    std::uint8_t extraBits;
    std::uint16_t extraValue;
};

// The length symbol and extra bits of every match length 3..258.
const std::array<LengthSymbol, kMaxMatch + 1>& LengthSymbols() {
    static const auto table = [] {
        constexpr std::array<std::uint16_t, 29> base = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                        15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                        67, 83, 99, 115, 131, 163, 195, 227, 258};
        constexpr std::array<std::uint8_t, 29> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        std::array<LengthSymbol, kMaxMatch + 1> t{};
        // 258 has a symbol of its own: the last symbol before it stops at 257.
        for (std::size_t code = 0; code < base.size(); ++code) {
            const std::size_t end = code + 1 < base.size() ? base[code + 1] : kMaxMatch + 1;
            for (std::size_t len = base[code]; len < end; ++len)
                t[len] = {static_cast<std::uint16_t>(257 + code), extra[code],
                          static_cast<std::uint16_t>(len - base[code])};
        }
        return t;
    }();
    return table;
}

std::uint64_t LoadLittle64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

void StoreLittle64(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}

// Bits go into bytes from the lowest bit up, as deflate wants. The writer stores eight bytes at a time at
// its position, so the output needs eight bytes of room past the end of the stream (Bound counts them).
class BitWriter {
  public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}
    // Adds bits without writing them: at most 56 bits may be added between two drains.
    void Add(std::uint32_t bits, int count) {
        buffer_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += count;
    }
    // Writes out the whole bytes held.
    void Drain() {
        StoreLittle64(out_, buffer_);
        out_ += count_ >> 3;
        buffer_ >>= count_ & ~7;
        count_ &= 7;
    }
    void Put(std::uint32_t bits, int count) {
        Add(bits, count);
        Drain();
    }
    // Pads to a whole byte and writes out everything held.
    void Flush() {
        StoreLittle64(out_, buffer_);
        out_ += (count_ + 7) >> 3;
        buffer_ = 0;
        count_ = 0;
    }
    void PutBytes(const std::uint8_t* bytes, std::size_t size) {
        if (size) std::memcpy(out_, bytes, size);
        out_ += size;
    }
    std::uint8_t* position() const { return out_; }

  private:
    std::uint8_t* out_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

// One code length of the header's run-length form: a length 0-15, or 16/17/18 with a repeat count.
struct HeaderLength {
    std::uint8_t symbol;
    std::uint8_t extra;
};

constexpr std::array<std::uint8_t, kCodeLengthSymbols> kHeaderExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                           0, 0, 0, 0, 0, 0, 2, 3, 7};

std::vector<HeaderLength> RunLengthCodeLengths(const std::uint8_t* lengths, int n) {
    std::vector<HeaderLength> out;
    for (int i = 0; i < n;) {
        const std::uint8_t len = lengths[i];
        int run = 1;
        while (i + run < n && lengths[i + run] == len) ++run;
        i += run;
        if (len == 0) {
            for (; run >= 11; run -= std::min(run, 138))
                out.push_back({18, std::uint8_t(std::min(run, 138) - 11)});
            if (run >= 3) {
                out.push_back({17, std::uint8_t(run - 3)});
                run = 0;
            }
        } else {
            out.push_back({len, 0});
            --run;
            for (; run >= 3; run -= std::min(run, 6)) out.push_back({16, std::uint8_t(std::min(run, 6) - 3)});
        }
        for (; run > 0; --run) out.push_back({len, 0});
    }
    return out;
}

// A dynamic block, planned in full before anything is written: its codes, its header and its size.
struct DynamicBlock {
    std::array<std::uint8_t, kLiteralLengthSymbols> lengths{};
    std::array<std::uint32_t, kLiteralLengthSymbols> codes{};
    int literalLengthCount = 257;
    std::vector<HeaderLength> header;
    std::array<std::uint8_t, kCodeLengthSymbols> headerLengths{};
    std::array<std::uint32_t, kCodeLengthSymbols> headerCodes{};
    int headerLengthCount = 4;
    std::uint64_t bits = 0;  // the whole block, its 3-bit block header included
};

DynamicBlock PlanDynamicBlock(const TokenCounts& tokenCounts) {
    const auto& lengthSymbols = LengthSymbols();
    std::array<std::uint32_t, kLiteralLengthSymbols> counts{};
    std::uint64_t extraBits = 0;
    for (int t = 0; t < 256; ++t) counts[t] = tokenCounts[t];
    for (std::size_t len = kMinMatch; len <= kMaxMatch; ++len) {
        const std::uint32_t nearCount = tokenCounts[256 + len - kMinMatch];
        const std::uint32_t farCount = tokenCounts[kFarTokens + len - kMinMatch];
        counts[lengthSymbols[len].symbol] += nearCount + farCount;
        // The length's extra bits and the distance's code and extra bit.
        extraBits +=
            static_cast<std::uint64_t>(nearCount) * (lengthSymbols[len].extraBits + kNearDistanceWidth) +
            static_cast<std::uint64_t>(farCount) * (lengthSymbols[len].extraBits + kFarDistanceWidth);
    }
    counts[kEndOfBlock] = 1;

    DynamicBlock block;
    BuildCodeLengths(counts.data(), kLiteralLengthSymbols, kMaxLiteralLengthBits, block.lengths.data());
    CanonicalCodes(block.lengths.data(), kLiteralLengthSymbols, block.codes.data());
    for (int s = kLiteralLengthSymbols - 1; s >= 257; --s)
        if (block.lengths[s]) {
            block.literalLengthCount = s + 1;
            break;
        }

    std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceCodes> all{};
    std::copy_n(block.lengths.begin(), block.literalLengthCount, all.begin());
    std::copy(kDistanceLengths.begin(), kDistanceLengths.end(), all.begin() + block.literalLengthCount);
    block.header = RunLengthCodeLengths(all.data(), block.literalLengthCount + kDistanceCodes);

    std::array<std::uint32_t, kCodeLengthSymbols> headerCounts{};
    for (const auto& h : block.header) ++headerCounts[h.symbol];
    // The code-length code needs two symbols to be complete; lend one a count when the header uses one.
    if (std::count_if(headerCounts.begin(), headerCounts.end(), [](std::uint32_t c) { return c != 0; }) < 2)
        ++headerCounts[headerCounts[0] ? 1 : 0];
    BuildCodeLengths(headerCounts.data(), kCodeLengthSymbols, kMaxCodeLengthBits, block.headerLengths.data());
    CanonicalCodes(block.headerLengths.data(), kCodeLengthSymbols, block.headerCodes.data());
    block.headerLengthCount = kCodeLengthSymbols;
    while (block.headerLengthCount > 4 && !block.headerLengths[kCodeLengthOrder[block.headerLengthCount - 1]])
        --block.headerLengthCount;

    block.bits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(block.headerLengthCount) + extraBits;
    for (const auto& h : block.header)
        block.bits += block.headerLengths[h.symbol] + kHeaderExtraBits[h.symbol];
    for (int s = 0; s < kLiteralLengthSymbols; ++s)
        block.bits += static_cast<std::uint64_t>(counts[s]) * block.lengths[s];
    return block;
}

// How many bytes from `at` on (at most `limit`) repeat the bytes `distance` before them.
std::size_t RepeatLength(const std::uint8_t* at, std::size_t limit, std::size_t distance) {
    std::size_t len = 0;
    for (; len + 8 <= limit; len += 8) {
        const std::uint64_t differ = LoadLittle64(at + len) ^ LoadLittle64(at + len - distance);
        if (differ) return len + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
    }
    while (len < limit && at[len] == at[len - distance]) ++len;
    return len;
}

// For each byte of the word, its top bit set when the byte is not zero.
std::uint64_t NonZeroBytes(std::uint64_t v) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    return (((v & kLow7) + kLow7) | v) & ~kLow7;
}

// Bytes of data[0, size) counted into four tables in turn, so that a run of one value does not wait on its
// own counter's last update at every step.
void CountBytes(const std::uint8_t* data, std::size_t size, TokenCounts& counts) {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4)
        for (std::size_t k = 0; k < 4; ++k) ++tables[k][data[i + k]];
    for (; i < size; ++i) ++tables[0][data[i]];
    for (int b = 0; b < 256; ++b) counts[b] += tables[0][b] + tables[1][b] + tables[2][b] + tables[3][b];
}

// The matches of data[start, end) in order, parsed greedily: wherever at least three bytes repeat those
// three or six before them, the longer repeat as long as it goes on (the nearer on a tie); every other
// byte is a literal. Counts the literals and the
// match lengths for the block's codes. A match may reach back before `start`: deflate lets a block refer to
// the bytes of the blocks before it.
//
// This loop and the bit output take most of the time of a capture. Two eight-byte comparisons show, for
// six positions at once, whether a match of either distance starts there, so a stretch of noise costs no
// step per byte. All bytes are counted as literals first; a match then takes back the bytes it covers,
// which repeat the `distance` bytes before it, in `distance` subtractions.
void FindMatches(const std::uint8_t* data, std::size_t start, std::size_t end, std::vector<Match>& matches,
                 TokenCounts& counts) {
    constexpr std::size_t kGroup = 6;  // positions whose three following bytes one word covers
    matches.clear();
    CountBytes(data + start, end - start, counts);
    const auto match = [&](std::size_t at, std::size_t len, std::size_t distance) {
        matches.push_back({at, static_cast<std::uint16_t>(len), static_cast<std::uint8_t>(distance)});
        ++counts[(distance == kNear ? 256 : kFarTokens) + len - kMinMatch];
        for (std::size_t k = 0; k < distance; ++k)
            counts[data[at - distance + k]] -=
                static_cast<std::uint32_t>((len - k + distance - 1) / distance);
    };
    // The longer repeat at i, or none shorter than a match.
    const auto longest = [&](std::size_t i, std::size_t& distance) {
        const std::size_t limit = std::min(kMaxMatch, end - i);
        const std::size_t nearLen = RepeatLength(data + i, limit, kNear);
        const std::size_t farLen = i >= kFar ? RepeatLength(data + i, limit, kFar) : 0;
        distance = farLen > nearLen ? kFar : kNear;
        return std::max(nearLen, farLen);
    };
    const auto starts = [](std::uint64_t differ) {
        const std::uint64_t equal = ~NonZeroBytes(differ) & 0x8080808080808080ULL;
        return equal & (equal >> 8) & (equal >> 16) & 0x0000808080808080ULL;
    };
    std::size_t i = std::max(start, kNear);
    std::size_t distance = kNear;
    // The first bytes of the stream have no pixel two back to compare with word by word.
    while (i < std::min(end, kFar)) {
        const std::size_t len = longest(i, distance);
        if (len >= kMinMatch) {
            match(i, len, distance);
            i += len;
        } else {
            ++i;
        }
    }
    while (i + 8 <= end) {
        const std::uint64_t word = LoadLittle64(data + i);
        const std::uint64_t found =
            starts(word ^ LoadLittle64(data + i - kNear)) | starts(word ^ LoadLittle64(data + i - kFar));
        if (!found) {
            i += kGroup;
            continue;
        }
        i += static_cast<std::size_t>(std::countr_zero(found)) / 8;
        const std::size_t len = longest(i, distance);
        match(i, len, distance);
        i += len;
    }
    while (i < end) {
        const std::size_t len = longest(i, distance);
        if (len >= kMinMatch) {
            match(i, len, distance);
            i += len;
        } else {
            ++i;
        }
    }
}

void WriteDynamicBlock(BitWriter& writer, const DynamicBlock& block, const std::uint8_t* data,
                       std::size_t start, std::size_t end, const std::vector<Match>& matches, bool last) {
    // A local copy whose address never escapes: the bytes it stores cannot alias it, so its state stays
    // in registers instead of being reloaded after every store.
    BitWriter out = writer;
    out.Put((last ? 1u : 0u) | (2u << 1), 3);
    out.Put(static_cast<std::uint32_t>(block.literalLengthCount - 257), 5);
    out.Put(kDistanceCodes - 1, 5);
    out.Put(static_cast<std::uint32_t>(block.headerLengthCount - 4), 4);
    for (int i = 0; i < block.headerLengthCount; ++i) out.Put(block.headerLengths[kCodeLengthOrder[i]], 3);
    for (const auto& h : block.header) {
        out.Put(block.headerCodes[h.symbol], block.headerLengths[h.symbol]);
        if (kHeaderExtraBits[h.symbol]) out.Put(h.extra, kHeaderExtraBits[h.symbol]);
    }

    // Every token's whole bit string, with its width in the low five bits: a literal's code, or a length
    // code, its extra bits and the distance code with its extra bit (at most 14 + 5 + 3 bits).
    std::array<std::uint32_t, kTokenKinds> entry{};
    for (int t = 0; t < 256; ++t) entry[t] = block.codes[t] << 5 | block.lengths[t];
    const auto& lengthSymbols = LengthSymbols();
    for (std::size_t len = kMinMatch; len <= kMaxMatch; ++len) {
        const LengthSymbol& ls = lengthSymbols[len];
        const int codeWidth = block.lengths[ls.symbol];
        const std::uint32_t lengthBits = block.codes[ls.symbol] | (std::uint32_t{ls.extraValue} << codeWidth);
        const int lengthWidth = codeWidth + ls.extraBits;
        const auto token = [&](std::uint32_t distanceBits, int distanceWidth) {
            const std::uint32_t bits = lengthBits | (distanceBits << lengthWidth);
            return bits << 5 | static_cast<std::uint32_t>(lengthWidth + distanceWidth);
        };
        entry[256 + len - kMinMatch] = token(kNearDistanceBits, kNearDistanceWidth);
        entry[kFarTokens + len - kMinMatch] = token(kFarDistanceBits, kFarDistanceWidth);
    }
    const auto add = [&](std::size_t token) {
        out.Add(entry[token] >> 5, static_cast<int>(entry[token] & 31));
    };
    const auto literals = [&](std::size_t from, std::size_t to) {
        for (; from + 4 <= to; from += 4) {
            for (std::size_t k = 0; k < 4; ++k) add(data[from + k]);
            out.Drain();
        }
        for (; from < to; ++from) {
            add(data[from]);
            out.Drain();
        }
    };
    std::size_t at = start;
    for (const Match& m : matches) {
        literals(at, m.at);
        add((m.distance == kNear ? 256 : kFarTokens) + m.length - kMinMatch);
        out.Drain();
        at = m.at + m.length;
    }
    literals(at, end);
    out.Put(block.codes[kEndOfBlock], block.lengths[kEndOfBlock]);
    writer = out;
}

// Upper bound of the stored form's size in bits: per piece the block header, padding to a byte and the
// four length bytes.
std::uint64_t StoredBits(std::size_t size) {
    const std::size_t pieces = std::max<std::size_t>(1, (size + kStoredMax - 1) / kStoredMax);
    return pieces * (3 + 7 + 32) + 8 * static_cast<std::uint64_t>(size);
}

void WriteStoredBlocks(BitWriter& out, const std::uint8_t* data, std::size_t size, bool last) {
    std::size_t at = 0;
    do {
        const std::size_t piece = std::min(kStoredMax, size - at);
        out.Put(last && at + piece == size ? 1u : 0u, 3);
        out.Flush();
        const std::uint8_t frame[4] = {
            static_cast<std::uint8_t>(piece), static_cast<std::uint8_t>(piece >> 8),
            static_cast<std::uint8_t>(~piece), static_cast<std::uint8_t>(~piece >> 8)};
        out.PutBytes(frame, sizeof frame);
        out.PutBytes(data + at, piece);
        at += piece;
    } while (at < size);
}

}  // namespace

std::size_t PngDeflater::Bound(std::size_t size) {
    const std::size_t blocks = size / kBlockInput + 1;
    // The stored form of every block (6 bytes cover a piece's framing), the zlib header and trailer, and
    // the bit writer's eight bytes of room.
    return size + 6 * (size / kStoredMax + blocks + 1) + 2 + 4 + 8;
}

std::size_t PngDeflater::Compress(const std::uint8_t* data, std::size_t size, std::uint8_t* out) {
    out[0] = 0x78;  // deflate with a 32 KiB window
    out[1] = 0x01;  // fastest level; makes the header a multiple of 31
    BitWriter writer(out + 2);
    if (size == 0) WriteStoredBlocks(writer, data, 0, true);
    for (std::size_t start = 0; start < size; start += kBlockInput) {
        const std::size_t end = std::min(size, start + kBlockInput);
        const bool last = end == size;
        TokenCounts counts{};
        FindMatches(data, start, end, matches_, counts);
        const DynamicBlock block = PlanDynamicBlock(counts);
        if (block.bits < StoredBits(end - start))
            WriteDynamicBlock(writer, block, data, start, end, matches_, last);
        else
            WriteStoredBlocks(writer, data + start, end - start, last);
    }
    writer.Flush();
    std::uint8_t* end = writer.position();
    const std::uint32_t adler = libdeflate_adler32(1, data, size);
    for (int i = 0; i < 4; ++i) *end++ = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
    return static_cast<std::size_t>(end - out);
}

}  // namespace kivo
