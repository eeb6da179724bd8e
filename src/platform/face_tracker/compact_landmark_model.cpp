// The compact landmark model's file format: its writer and its reader, which checks every count and index
// before it allocates or reads.
#include "platform/face_tracker/compact_landmark_model.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kivo::vision {

namespace {

// The reader takes a file whole; the 68-point model's is 17 MB.
constexpr std::uintmax_t kMostFileBytes = std::uintmax_t(1) << 30;

constexpr std::size_t kHeaderBytes = 8 + 6 * 4;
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

// Reads little-endian values at a moving offset; the caller has checked the length beforehand.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint16_t U16() {
        const std::uint16_t v = std::uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes_[at_ + std::size_t(i)]) << (8 * i);
        at_ += 4;
        return v;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    void Bytes(void* out, std::size_t count) {
        std::memcpy(out, bytes_.data() + at_, count);
        at_ += count;
    }
    void F32s(std::vector<float>& out, std::size_t count) {
        out.resize(count);
        for (float& v : out) v = F32();
    }
    std::size_t at() const { return at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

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
            if (!(level.leafScales[t] >= 0) || !std::isfinite(level.leafScales[t]))
                return where + "tree " + std::to_string(t) + ": its leaf step is not a size";
            reach += 127.0 * level.leafScales[t];
        }
    }
    if (reach > kCompactModelLargestReach)
        return "the leaf offsets together move a point up to " + std::to_string(std::llround(reach)) +
               " box widths, more than 1000";
    return "";
}

}  // namespace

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
    w.U32(Checksum(w.bytes()));
    return w.Take();
}

Result<CompactLandmarkModel> DecodeCompactLandmarkModel(std::span<const std::uint8_t> bytes,
                                                        const std::string& name) {
    using R = Result<CompactLandmarkModel>;
    const auto fail = [&](const std::string& what) { return R::Error(name + ": " + what); };
    if (bytes.size() < kCompactModelMagic.size() ||
        !std::equal(kCompactModelMagic.begin(), kCompactModelMagic.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }))
        return fail("not a compact landmark model (its first bytes are not the format's mark)");
    if (bytes.size() < kHeaderBytes)
        return fail(std::to_string(bytes.size()) + " bytes, cut short in its header");
    Reader in(bytes.subspan(kCompactModelMagic.size()));
    if (const std::uint32_t version = in.U32(); version != kCompactModelVersion)
        return fail("format version " + std::to_string(version) + ", this program reads version " +
                    std::to_string(kCompactModelVersion));
    const std::uint32_t points = in.U32(), levels = in.U32(), trees = in.U32(), depth = in.U32(),
                        pixels = in.U32();
    const auto range = [](const char* what, std::uint32_t v, std::uint32_t low, std::uint32_t high) {
        return v < low || v > high ? std::string(what) + " " + std::to_string(v) + " is outside " +
                                         std::to_string(low) + " to " + std::to_string(high)
                                   : std::string();
    };
    for (const std::string& fault : {range("point count", points, 2, kCompactModelMostPoints),
                                     range("level count", levels, 1, kCompactModelMostLevels),
                                     range("trees per level", trees, 1, kCompactModelMostTrees),
                                     range("tree depth", depth, 1, kCompactModelMostDepth),
                                     range("feature pixels per level", pixels, 1, kCompactModelMostPixels)})
        if (!fault.empty()) return fail(fault);
    if (const std::uint64_t expected = ExpectedBytes(points, levels, trees, depth, pixels);
        bytes.size() != expected)
        return fail(std::to_string(bytes.size()) + " bytes, " + std::to_string(expected) +
                    " for its counts (" + (bytes.size() < expected ? "cut short)" : "more behind its end)"));
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kChecksumBytes);
    if (Reader(bytes.subspan(body.size())).U32() != Checksum(body))
        return fail("its checksum does not match its bytes (the file is damaged)");

    CompactLandmarkModel m;
    m.pointCount = int(points);
    m.treeDepth = int(depth);
    m.treesPerLevel = int(trees);
    m.pixelsPerLevel = int(pixels);
    Reader fields(body.subspan(kHeaderBytes));
    fields.F32s(m.initialShape, std::size_t(2 * points));
    m.levels.resize(levels);
    const std::size_t splits = std::size_t(m.SplitsPerTree()) * trees;
    const std::size_t leafBytes = std::size_t(m.LeavesPerTree()) * trees * 2 * points;
    for (CompactLandmarkModel::Level& level : m.levels) {
        level.anchors.resize(pixels);
        fields.Bytes(level.anchors.data(), level.anchors.size());
        fields.F32s(level.deltas, 2 * std::size_t(pixels));
        level.splits.resize(splits);
        for (CompactLandmarkModel::Split& s : level.splits) {
            s.first = fields.U16();
            s.second = fields.U16();
            s.threshold = std::int16_t(fields.U16());
        }
        fields.F32s(level.leafScales, trees);
        level.leaves.resize(leafBytes);
        fields.Bytes(level.leaves.data(), level.leaves.size());
    }
    if (const std::string fault = FaultOf(m); !fault.empty()) return fail(fault);
    return m;
}

Result<CompactLandmarkModel> ReadCompactLandmarkModel(const std::string& path) {
    using R = Result<CompactLandmarkModel>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return R::Error(path + ": no such file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMostFileBytes)
        return R::Error(path + ": " + std::to_string(size) + " bytes, more than any compact landmark model");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(ec ? 0 : std::size_t(size));
    if (ec || !in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return R::Error(path + ": cannot be read");
    return DecodeCompactLandmarkModel(bytes, path);
}

bool IsCompactLandmarkModelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, kCompactModelMagic.size()> start{};
    return in.read(start.data(), start.size()) && start == kCompactModelMagic;
}

}  // namespace kivo::vision
