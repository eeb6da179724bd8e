// The compact landmark model's file format: its writer and its reader, which checks every count against
// the file's length before it allocates, and every index before a fit can use it.
#include "platform/face_tracker/compact_landmark_model.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace kivo::vision {

namespace {

// Encoding appends a header, the mean shape and each level's arrays to one buffer and closes with
// a CRC-32 of all bytes before it. Decoding pulls the same sequence through a Reader: the header,
// a test of the source's length against the counts, the arrays, then the checksum and the checks
// on the values. EncodeCompactLandmarkModel, Decode and ExpectedBytes each spell out the layout,
// so a change to it has to be made in all three. The header is the 8-byte mark followed by six
// 32-bit fields, the version and five counts.
constexpr std::size_t kHeaderBytes = 8 + 6 * 4;
// Two 16-bit pixel indices and a 16-bit threshold, handled field by field so that the struct's
// padding and the machine's byte order stay out of the file.
constexpr std::size_t kSplitBytes = 6;
constexpr std::size_t kChecksumBytes = 4;

// ---- Writing ----

class Writer {
  public:
    void Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void U16(std::uint16_t v) {
        out_.push_back(std::uint8_t(v));
        out_.push_back(std::uint8_t(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(std::uint8_t(v >> shift));
    }
    // Stores the bit pattern, so a value reads back exactly, with no rounding through text.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void F32s(const std::vector<float>& values) {
        for (const float v : values) F32(v);
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }
    const std::vector<std::uint8_t>& bytes() const { return out_; }

  private:
    std::vector<std::uint8_t> out_;
};

// ---- Reading ----

// Reads little-endian values in order from a source (bytes in memory, or a file as it is read) and keeps
// the checksum of what it read. The caller has checked the source's length against the counts before it
// asks for more than the header; a source that fails after all leaves zeros and `ok()` false.
class Reader {
  public:
    using Pull = std::function<bool(std::uint8_t* out, std::size_t count)>;
    explicit Reader(Pull pull) : pull_(std::move(pull)) {}
    void Bytes(void* out, std::size_t count) {
        auto* bytes = static_cast<std::uint8_t*>(out);
        // Once a pull has failed the short circuit stops further pulls, so ok_ stays false and a
        // later read cannot pass off bytes from the wrong position.
        ok_ = ok_ && pull_(bytes, count);
        if (!ok_) std::memset(bytes, 0, count);
        // Feeding the previous result back in gives the same CRC as one pass over all bytes,
        // however the reads are divided.
        checksum_ = libdeflate_crc32(checksum_, bytes, count);
    }
    std::uint32_t U32() {
        std::array<std::uint8_t, 4> b;
        Bytes(b.data(), b.size());
        return Le32(b.data());
    }
    void F32s(std::vector<float>& out, std::size_t count) {
        std::vector<std::uint8_t> bytes(4 * count);
        Bytes(bytes.data(), bytes.size());
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = std::bit_cast<float>(Le32(&bytes[4 * i]));
    }
    void Splits(std::vector<CompactLandmarkModel::Split>& out, std::size_t count) {
        std::vector<std::uint8_t> bytes(kSplitBytes * count);
        Bytes(bytes.data(), bytes.size());
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* b = &bytes[kSplitBytes * i];
            // The threshold's sign survives the trip through unsigned: −4 is written as 0xFFFC and
            // the cast makes it −4 again.
            out[i] = {Le16(b), Le16(b + 2), std::int16_t(Le16(b + 4))};
        }
    }
    bool ok() const { return ok_; }
    std::uint32_t checksum() const { return checksum_; }

  private:
    static std::uint16_t Le16(const std::uint8_t* b) { return std::uint16_t(b[0] | b[1] << 8); }
    // Each byte is widened before its shift, because a top byte of 128 or more shifted by 24 would
    // not fit a signed int.
    static std::uint32_t Le32(const std::uint8_t* b) {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    }
    Pull pull_;
    bool ok_ = true;
    std::uint32_t checksum_ = 0;
};

// Computed in 64 bits, since counts within their ranges can ask for about 2 × 10^12 bytes. With 2
// points and one level, tree, depth and pixel, the level takes 9 bytes for the pixel, 6 for the
// split, 4 for the scale and 8 for two leaves, 27 in all; the file takes 32 + 16 + 27 + 4 = 79.
std::uint64_t ExpectedBytes(std::uint64_t points, std::uint64_t levels, std::uint64_t trees,
                            std::uint64_t depth, std::uint64_t pixels) {
    const std::uint64_t splits = (std::uint64_t(1) << depth) - 1, leaves = std::uint64_t(1) << depth;
    const std::uint64_t perLevel =
        pixels * (1 + 8) + trees * (splits * kSplitBytes + 4 + leaves * 2 * points);
    return kHeaderBytes + points * 8 + levels * perLevel + kChecksumBytes;
}

// The first fault of a decoded model's values, or "" (the checksum passed, but a file written by hand or by
// another writer may still point outside itself). The bounds on the values keep every fit's arithmetic
// finite and its pixel positions within range: the mean shape must have an extent (the similarity
// transform divides by it), and the offsets of all trees together can move a point only so far.
std::string FaultOf(const CompactLandmarkModel& m) {
    // NaN compares false with everything, so this form of the test refuses it as well.
    const auto bounded = [](const std::vector<float>& values) {
        return std::all_of(values.begin(), values.end(),
                           [](float v) { return std::abs(v) <= kCompactModelLargestPosition; });
    };
    if (!bounded(m.initialShape)) return "the mean shape has a value outside -16 to 16 (or not a number)";
    double meanX = 0, meanY = 0, spread = 0;
    for (int i = 0; i < m.pointCount; ++i)
        meanX += m.initialShape[std::size_t(2 * i)], meanY += m.initialShape[std::size_t(2 * i + 1)];
    meanX /= m.pointCount, meanY /= m.pointCount;
    for (int i = 0; i < m.pointCount; ++i)
        spread += std::pow(m.initialShape[std::size_t(2 * i)] - meanX, 2) +
                  std::pow(m.initialShape[std::size_t(2 * i + 1)] - meanY, 2);
    // The mean squared distance is compared without a root, so the limit of 1e-4 stands for a root
    // mean square of 0.01.
    if (spread / m.pointCount < kCompactModelLeastSpread)
        return "the mean shape's points lie (almost) on one spot";
    double reach = 0;
    for (std::size_t l = 0; l < m.levels.size(); ++l) {
        const CompactLandmarkModel::Level& level = m.levels[l];
        const std::string where = "level " + std::to_string(l) + ", ";
        for (std::size_t i = 0; i < level.anchors.size(); ++i)
            if (level.anchors[i] >= m.pointCount)
                return where + "feature pixel " + std::to_string(i) + ": anchor point " +
                       std::to_string(level.anchors[i]) + " is not among the " +
                       std::to_string(m.pointCount) + " points";
        if (!bounded(level.deltas))
            return where + "a feature pixel's offset is outside -16 to 16 (or not a number)";
        // Splits of all trees lie in one array; at depth 2, with 3 per tree, index 7 is reported
        // as tree 2, split 1.
        for (std::size_t s = 0; s < level.splits.size(); ++s) {
            const CompactLandmarkModel::Split& split = level.splits[s];
            const std::string at = where + "tree " + std::to_string(s / std::size_t(m.SplitsPerTree())) +
                                   ", split " + std::to_string(s % std::size_t(m.SplitsPerTree())) + ": ";
            if (split.first >= m.pixelsPerLevel || split.second >= m.pixelsPerLevel)
                return at + "feature pixel " + std::to_string(std::max(split.first, split.second)) +
                       " is not among the " + std::to_string(m.pixelsPerLevel);
            if (split.threshold < kCompactModelLowestThreshold ||
                split.threshold > kCompactModelHighestThreshold)
                return at + "threshold " + std::to_string(split.threshold) + " is outside -256 to 255";
        }
        for (std::size_t t = 0; t < level.leafScales.size(); ++t) {
            // The negated comparison catches NaN, which `< 0` would let through; infinity needs
            // its own test.
            if (!(level.leafScales[t] >= 0) || !std::isfinite(level.leafScales[t]))
                return where + "tree " + std::to_string(t) + ": its leaf step is not a size";
            // A fit adds one leaf from every tree of every level, so the largest steps are summed
            // over the whole model.
            reach += 127.0 * level.leafScales[t];
        }
    }
    if (reach > kCompactModelLargestReach)
        return "the leaf offsets together move a point up to " + std::to_string(std::llround(reach)) +
               " box widths, more than 1000";
    return "";
}

}  // namespace

// Takes a consistent model: the counts go out as they stand and each array at its own length, so a
// disagreement between them is not noticed here.
std::vector<std::uint8_t> EncodeCompactLandmarkModel(const CompactLandmarkModel& model) {
    Writer w;
    w.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kCompactModelMagic.data()),
                      kCompactModelMagic.size()));
    w.U32(kCompactModelVersion);
    w.U32(std::uint32_t(model.pointCount));
    w.U32(std::uint32_t(model.levels.size()));
    w.U32(std::uint32_t(model.treesPerLevel));
    w.U32(std::uint32_t(model.treeDepth));
    w.U32(std::uint32_t(model.pixelsPerLevel));
    w.F32s(model.initialShape);
    // Like values side by side, level by level: the leaves, most of the file, compress best that way.
    for (const CompactLandmarkModel::Level& level : model.levels) {
        w.Bytes(level.anchors);
        w.F32s(level.deltas);
        for (const CompactLandmarkModel::Split& s : level.splits) {
            w.U16(s.first);
            w.U16(s.second);
            w.U16(std::uint16_t(s.threshold));
        }
        w.F32s(level.leafScales);
        w.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(level.leaves.data()), level.leaves.size()));
    }
    // The argument is computed before U32 appends to the buffer, so the checksum covers everything
    // except itself.
    w.U32(libdeflate_crc32(0, w.bytes().data(), w.bytes().size()));
    return w.Take();
}

namespace {

// The reader behind both entry points: `size` is the source's whole length, `name` what errors name.
Result<CompactLandmarkModel> Decode(Reader& in, std::uint64_t size, const std::string& name) {
    using R = Result<CompactLandmarkModel>;
    const auto fail = [&](const std::string& what) { return R::Error(name + ": " + what); };
    // Zeros stay in place when the source is shorter than the mark, so such a source fails the
    // comparison below instead of being read.
    std::array<char, kCompactModelMagic.size()> magic{};
    if (size >= magic.size()) in.Bytes(magic.data(), magic.size());
    if (magic != kCompactModelMagic)
        return fail("not a compact landmark model (its first bytes are not the format's mark)");
    if (size < kHeaderBytes) return fail(std::to_string(size) + " bytes, cut short in its header");
    if (const std::uint32_t version = in.U32(); version != kCompactModelVersion)
        return fail("format version " + std::to_string(version) + ", this program reads version " +
                    std::to_string(kCompactModelVersion));
    // Declarators in one declaration are evaluated left to right, so the fields are read in file
    // order; as arguments of one call their order would not be fixed.
    const std::uint32_t points = in.U32(), levels = in.U32(), trees = in.U32(), depth = in.U32(),
                        pixels = in.U32();
    const auto range = [](const char* what, std::uint32_t v, std::uint32_t low, std::uint32_t high) {
        return v < low || v > high ? std::string(what) + " " + std::to_string(v) + " is outside " +
                                         std::to_string(low) + " to " + std::to_string(high)
                                   : std::string();
    };
    // Must come before ExpectedBytes, which shifts by the depth. When several counts are out of
    // range, the first in header order is reported.
    for (const std::string& fault : {range("point count", points, 2, kCompactModelMostPoints),
                                     range("level count", levels, 1, kCompactModelMostLevels),
                                     range("trees per level", trees, 1, kCompactModelMostTrees),
                                     range("tree depth", depth, 1, kCompactModelMostDepth),
                                     range("feature pixels per level", pixels, 1, kCompactModelMostPixels)})
        if (!fault.empty()) return fail(fault);
    if (const std::uint64_t expected = ExpectedBytes(points, levels, trees, depth, pixels); size != expected)
        return fail(std::to_string(size) + " bytes, " + std::to_string(expected) + " for its counts (" +
                    (size < expected ? "cut short)" : "more behind its end)"));

    // From here every byte the counts ask for is there, so nothing is allocated beyond the source's size.
    CompactLandmarkModel m;
    // Set before the arrays are read, because SplitsPerTree() and LeavesPerTree() size them from
    // treeDepth.
    m.pointCount = int(points);
    m.treeDepth = int(depth);
    m.treesPerLevel = int(trees);
    m.pixelsPerLevel = int(pixels);
    in.F32s(m.initialShape, std::size_t(2 * points));
    m.levels.resize(levels);
    for (CompactLandmarkModel::Level& level : m.levels) {
        level.anchors.resize(pixels);
        in.Bytes(level.anchors.data(), level.anchors.size());
        in.F32s(level.deltas, 2 * std::size_t(pixels));
        in.Splits(level.splits, std::size_t(m.SplitsPerTree()) * trees);
        in.F32s(level.leafScales, trees);
        level.leaves.resize(std::size_t(m.LeavesPerTree()) * trees * 2 * points);
        in.Bytes(level.leaves.data(), level.leaves.size());
    }
    // Taken before the stored value is read, since that read goes through the same Reader and
    // would change the running checksum.
    const std::uint32_t computed = in.checksum();
    const std::uint32_t stored = in.U32();
    // Tested before the checksum, so a source that fails midway is reported as unreadable and not
    // as damaged.
    if (!in.ok()) return fail("cannot be read");
    if (stored != computed) return fail("its checksum does not match its bytes (the file is damaged)");
    // Runs last because it indexes by the counts and needs the arrays at their full size.
    if (const std::string fault = FaultOf(m); !fault.empty()) return fail(fault);
    return m;
}

}  // namespace

Result<CompactLandmarkModel> DecodeCompactLandmarkModel(std::span<const std::uint8_t> bytes,
                                                        const std::string& name) {
    // The read position lives inside the lambda, hence `mutable`. Comparing with what remains
    // avoids a sum that could wrap, and a refused pull leaves the position unchanged.
    Reader in([bytes, at = std::size_t(0)](std::uint8_t* out, std::size_t count) mutable {
        if (count > bytes.size() - at) return false;
        std::memcpy(out, bytes.data() + at, count);
        at += count;
        return true;
    });
    return Decode(in, bytes.size(), name);
}

// The file is read as it is decoded, so loading holds the model once, not the file beside it as well.
Result<CompactLandmarkModel> ReadCompactLandmarkModel(const std::string& path) {
    using R = Result<CompactLandmarkModel>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return R::Error(path + ": no such file");
    // The length is fixed before reading begins; if the file turns out shorter, a read fails and
    // Decode reports that it cannot be read.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    if (ec || !file) return R::Error(path + ": cannot be read");
    Reader in([&file](std::uint8_t* out, std::size_t count) {
        return bool(file.read(reinterpret_cast<char*>(out), std::streamsize(count)));
    });
    return Decode(in, size, path);
}

// Looks at the mark alone, so a damaged file or one of another version still answers true and is
// refused only when decoded.
bool IsCompactLandmarkModelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, kCompactModelMagic.size()> start{};
    return in.read(start.data(), start.size()) && start == kCompactModelMagic;
}

}  // namespace kivo::vision
