// The compact landmark model's format, its conversion from the full model and its cascade. The fit
// mirrors the full model's own evaluation step for step (the same similarity transform, the same feature
// pixel rounding), so its points differ only where the 8-bit leaf offsets add up differently.
#include "platform/face_tracker/compact_landmark_model.h"

#include <dlib/image_processing.h>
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

// Counts a file may give; beyond them it is damaged, whatever its length says.
constexpr std::uint32_t kMostPoints = 255;  // an anchor is one byte
constexpr std::uint32_t kMostLevels = 100;
constexpr std::uint32_t kMostTrees = 10000;
constexpr std::uint32_t kMostDepth = 12;
constexpr std::uint32_t kMostPixels = 65535;  // a split's pixel index is two bytes
// The reader takes a file whole; the 68-point model's is 17 MB.
constexpr std::uintmax_t kMostFileBytes = std::uintmax_t(1) << 30;
// The difference of two 8-bit grey values lies in −255…255: a threshold below −256 or above 255 decides
// nothing a threshold at the bound would not.
constexpr int kLowestThreshold = -256, kHighestThreshold = 255;
constexpr float kLeafSteps = 127;

constexpr std::size_t kHeaderBytes = 8 + 6 * 4;
constexpr std::size_t kSplitBytes = 6;
constexpr std::size_t kChecksumBytes = 4;

using Shape = dlib::matrix<float, 0, 1>;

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
// another writer may still point outside itself).
std::string FaultOf(const CompactLandmarkModel& m) {
    const auto finite = [](float v) { return std::isfinite(v); };
    if (!std::all_of(m.initialShape.begin(), m.initialShape.end(), finite))
        return "the mean shape has a value that is not a number";
    for (std::size_t l = 0; l < m.levels.size(); ++l) {
        const CompactLandmarkModel::Level& level = m.levels[l];
        const std::string where = "level " + std::to_string(l) + ", ";
        for (std::size_t i = 0; i < level.anchors.size(); ++i)
            if (level.anchors[i] >= m.pointCount)
                return where + "feature pixel " + std::to_string(i) + ": anchor point " +
                       std::to_string(level.anchors[i]) + " is not among the " +
                       std::to_string(m.pointCount) + " points";
        if (!std::all_of(level.deltas.begin(), level.deltas.end(), finite))
            return where + "a feature pixel's offset is not a number";
        for (std::size_t s = 0; s < level.splits.size(); ++s) {
            const CompactLandmarkModel::Split& split = level.splits[s];
            const std::string at = where + "tree " + std::to_string(s / std::size_t(m.SplitsPerTree())) +
                                   ", split " + std::to_string(s % std::size_t(m.SplitsPerTree())) + ": ";
            if (split.first >= m.pixelsPerLevel || split.second >= m.pixelsPerLevel)
                return at + "feature pixel " + std::to_string(std::max(split.first, split.second)) +
                       " is not among the " + std::to_string(m.pixelsPerLevel);
            if (split.threshold < kLowestThreshold || split.threshold > kHighestThreshold)
                return at + "threshold " + std::to_string(split.threshold) + " is outside -256 to 255";
        }
        for (std::size_t t = 0; t < level.leafScales.size(); ++t)
            if (!(level.leafScales[t] >= 0) || !std::isfinite(level.leafScales[t]))
                return where + "tree " + std::to_string(t) + ": its leaf step is not a size";
    }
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
    for (const std::string& fault :
         {range("point count", points, 2, kMostPoints), range("level count", levels, 1, kMostLevels),
          range("trees per level", trees, 1, kMostTrees), range("tree depth", depth, 1, kMostDepth),
          range("feature pixels per level", pixels, 1, kMostPixels)})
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

Result<CompactLandmarkModel> CompactLandmarkModelFromFull(const std::string& fullModelPath) {
    using R = Result<CompactLandmarkModel>;
    const auto fail = [&](const std::string& what) { return R::Error(fullModelPath + ": " + what); };
    std::ifstream in(fullModelPath, std::ios::binary);
    if (!in) return fail("cannot be read");
    // The full model's parts in the order its writer puts them (a version, the mean shape, the trees of
    // each level, each level's anchors and offsets).
    int version = 0;
    Shape initial;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;
    try {
        dlib::deserialize(version, in);
        if (version != 1) return fail("not a landmark model of the known version");
        dlib::deserialize(initial, in);
        dlib::deserialize(forests, in);
        dlib::deserialize(anchors, in);
        dlib::deserialize(deltas, in);
    } catch (const std::exception& e) {
        return fail("not a landmark model (" + std::string(e.what()).substr(0, 120) + ")");
    }
    const std::size_t dims = std::size_t(initial.size());
    if (dims < 4 || dims % 2 || dims / 2 > kMostPoints) return fail("its point count is out of range");
    if (forests.empty() || forests.size() > kMostLevels || anchors.size() != forests.size() ||
        deltas.size() != forests.size())
        return fail("its levels do not match");
    CompactLandmarkModel m;
    m.pointCount = int(dims / 2);
    m.treesPerLevel = int(forests[0].size());
    m.pixelsPerLevel = int(anchors[0].size());
    const std::size_t splitsPerTree = forests[0].empty() ? 0 : forests[0][0].splits.size();
    m.treeDepth = std::bit_width(splitsPerTree);
    if (m.treesPerLevel < 1 || std::size_t(m.treesPerLevel) > kMostTrees || m.treeDepth < 1 ||
        std::size_t(m.treeDepth) > kMostDepth || splitsPerTree != std::size_t(m.SplitsPerTree()) ||
        m.pixelsPerLevel < 1 || std::size_t(m.pixelsPerLevel) > kMostPixels)
        return fail("its trees or feature pixels are out of range");
    m.initialShape.assign(initial.begin(), initial.end());
    for (std::size_t l = 0; l < forests.size(); ++l) {
        const std::string where = "level " + std::to_string(l) + ": ";
        if (forests[l].size() != std::size_t(m.treesPerLevel) ||
            anchors[l].size() != std::size_t(m.pixelsPerLevel) || deltas[l].size() != anchors[l].size())
            return fail(where + "its tree or feature pixel count differs from the first level's");
        CompactLandmarkModel::Level& level = m.levels.emplace_back();
        for (std::size_t i = 0; i < anchors[l].size(); ++i) {
            if (anchors[l][i] >= dims / 2) return fail(where + "an anchor is not among the points");
            level.anchors.push_back(std::uint8_t(anchors[l][i]));
            level.deltas.push_back(deltas[l][i].x());
            level.deltas.push_back(deltas[l][i].y());
        }
        for (const dlib::impl::regression_tree& tree : forests[l]) {
            if (tree.splits.size() != splitsPerTree || tree.leaf_values.size() != splitsPerTree + 1)
                return fail(where + "a tree differs in depth from the others");
            for (const dlib::impl::split_feature& s : tree.splits) {
                if (s.idx1 >= anchors[l].size() || s.idx2 >= anchors[l].size() || std::isnan(s.thresh))
                    return fail(where + "a split is out of range");
                const float floored =
                    std::clamp(std::floor(s.thresh), float(kLowestThreshold), float(kHighestThreshold));
                level.splits.push_back({std::uint16_t(s.idx1), std::uint16_t(s.idx2), std::int16_t(floored)});
            }
            float largest = 0;
            for (const Shape& leaf : tree.leaf_values) {
                if (std::size_t(leaf.size()) != dims) return fail(where + "a leaf has the wrong size");
                for (const float v : leaf) {
                    if (!std::isfinite(v)) return fail(where + "a leaf value is not a number");
                    largest = std::max(largest, std::abs(v));
                }
            }
            const float step = largest / kLeafSteps;
            level.leafScales.push_back(step);
            for (const Shape& leaf : tree.leaf_values)
                for (const float v : leaf)
                    level.leaves.push_back(step > 0
                                               ? std::int8_t(std::clamp(std::lround(v / step), -127L, 127L))
                                               : std::int8_t(0));
        }
    }
    return m;
}

void FitCompactLandmarks(const CompactLandmarkModel& model, const cv::Mat& grey, const cv::Rect& box,
                         std::span<cv::Point2f> out) {
    CV_Assert(grey.type() == CV_8UC1 && out.size() == std::size_t(model.pointCount));
    const long dims = 2L * model.pointCount;
    Shape initial(dims);
    std::copy(model.initialShape.begin(), model.initialShape.end(), initial.begin());
    Shape current = initial;
    const dlib::rectangle rect(box.x, box.y, box.x + box.width - 1L, box.y + box.height - 1L);
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(rect);
    const dlib::rectangle area(0, 0, grey.cols - 1L, grey.rows - 1L);
    const int splitsPerTree = model.SplitsPerTree();
    std::vector<int> values(std::size_t(model.pixelsPerLevel));
    for (const CompactLandmarkModel::Level& level : model.levels) {
        // The feature pixels placed on the current shape, exactly as the full model places them.
        const dlib::matrix<float, 2, 2> tform =
            dlib::matrix_cast<float>(dlib::impl::find_tform_between_shapes(initial, current).get_m());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const dlib::vector<float, 2> delta(level.deltas[2 * i], level.deltas[2 * i + 1]);
            const dlib::point p = toImage(tform * delta + dlib::impl::location(current, level.anchors[i]));
            values[i] = area.contains(p) ? grey.at<std::uint8_t>(int(p.y()), int(p.x())) : 0;
        }
        float* shape = &current(0);
        const CompactLandmarkModel::Split* split = level.splits.data();
        const std::int8_t* leaves = level.leaves.data();
        for (int t = 0; t < model.treesPerLevel; ++t, split += splitsPerTree) {
            int node = 0;
            while (node < splitsPerTree) {
                const CompactLandmarkModel::Split& s = split[node];
                node = values[s.first] - values[s.second] > s.threshold ? 2 * node + 1 : 2 * node + 2;
            }
            const std::int8_t* leaf = leaves + (std::size_t(t) * std::size_t(model.LeavesPerTree()) +
                                                std::size_t(node - splitsPerTree)) *
                                                   std::size_t(dims);
            const float step = level.leafScales[std::size_t(t)];
            for (long k = 0; k < dims; ++k) shape[k] += step * float(leaf[k]);
        }
    }
    for (int i = 0; i < model.pointCount; ++i) {
        const dlib::point p = toImage(dlib::impl::location(current, unsigned(i)));
        out[std::size_t(i)] = cv::Point2f(float(p.x()), float(p.y()));
    }
}

}  // namespace kivo::vision
