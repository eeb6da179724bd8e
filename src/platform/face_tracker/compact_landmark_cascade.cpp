// The compact landmark model's conversion from the full model and its cascade. The fit mirrors the full
// model's own evaluation step for step (the same similarity transform, the same feature pixel rounding), so
// its points differ only where the 8-bit leaf offsets add up differently.
#include <dlib/image_processing.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>

#include "platform/face_tracker/compact_landmark_model.h"

namespace kivo::vision {

namespace {

// Conversion reads the full model into dlib's nested containers, checks that its levels and trees
// agree in size, and flattens them into the arrays of CompactLandmarkModel; the first mismatch
// ends it with an error naming the file. The fit walks those arrays: each level samples its
// feature pixels once on the current shape, then each tree adds one leaf's offsets to that shape.
// Both rely on one layout: trees one after another, splits breadth first, leaves in node order, x
// and y per point. A leaf offset takes at most this many steps either way from zero.
constexpr float kLeafSteps = 127;

using Shape = dlib::matrix<float, 0, 1>;

}  // namespace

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
    // The shape is a column of x, y pairs, so 136 values make 68 points and an odd length is
    // refused; the upper bound lets an anchor index fit one byte.
    if (dims < 4 || dims % 2 || dims / 2 > std::size_t(kCompactModelMostPoints))
        return fail("its point count is out of range");
    if (forests.empty() || forests.size() > std::size_t(kCompactModelMostLevels) ||
        anchors.size() != forests.size() || deltas.size() != forests.size())
        return fail("its levels do not match");
    CompactLandmarkModel m;
    m.pointCount = int(dims / 2);
    m.treesPerLevel = int(forests[0].size());
    m.pixelsPerLevel = int(anchors[0].size());
    const std::size_t splitsPerTree = forests[0].empty() ? 0 : forests[0][0].splits.size();
    // A full tree of depth d has 2^d − 1 splits, a number d bits wide: 15 splits give 4. A count
    // of 14 gives 4 too, but SplitsPerTree() is then 15 and the check below refuses it.
    m.treeDepth = std::bit_width(splitsPerTree);
    if (m.treesPerLevel < 1 || m.treesPerLevel > kCompactModelMostTrees || m.treeDepth < 1 ||
        m.treeDepth > kCompactModelMostDepth || splitsPerTree != std::size_t(m.SplitsPerTree()) ||
        m.pixelsPerLevel < 1 || m.pixelsPerLevel > kCompactModelMostPixels)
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
                // NaN has to be refused here, since it would pass through floor and clamp and has
                // no 16-bit value; an infinite threshold is clamped to a bound.
                if (s.idx1 >= anchors[l].size() || s.idx2 >= anchors[l].size() || std::isnan(s.thresh))
                    return fail(where + "a split is out of range");
                // 12.7 becomes 12, and a difference of 13 exceeds both while 12 exceeds neither.
                // −3.2 becomes −4; cutting off the fraction would give −3 and send a difference of
                // −3 the other way.
                const float floored = std::clamp(std::floor(s.thresh), float(kCompactModelLowestThreshold),
                                                 float(kCompactModelHighestThreshold));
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
            // The step belongs to one tree, so a tree with small offsets keeps fine steps: a
            // largest offset of 0.254 gives a step of 0.002, and −0.1 is stored as −50.
            const float step = largest / kLeafSteps;
            level.leafScales.push_back(step);
            // A step of 0, as from a tree whose leaves are all zero, must not be divided by, so
            // its leaves are stored as zeros.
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
    // dlib rectangles include their last column and row: x 10 and width 100 span 10 to 109.
    const dlib::rectangle rect(box.x, box.y, box.x + box.width - 1L, box.y + box.height - 1L);
    const dlib::point_transform_affine toImage = dlib::impl::unnormalizing_tform(rect);
    const dlib::rectangle area(0, 0, grey.cols - 1L, grey.rows - 1L);
    const int splitsPerTree = model.SplitsPerTree();
    std::vector<int> values(std::size_t(model.pixelsPerLevel));
    for (const CompactLandmarkModel::Level& level : model.levels) {
        // The feature pixels placed on the current shape, exactly as the full model places them.
        const dlib::matrix<float, 2, 2> tform =
            dlib::matrix_cast<float>(dlib::impl::find_tform_between_shapes(initial, current).get_m());
        // Sampled before any tree of the level moves the shape, so all its trees compare the same
        // values; a position outside the picture counts as 0.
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
            // Nodes from splitsPerTree on are leaves. With depth 2 there are 3 splits: second
            // child of the root is node 2, its first child is node 5, and 5 − 3 picks leaf 2.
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
    // Converting to dlib::point rounds to whole pixels; a point may lie outside the box or the
    // picture, as nothing clamps it.
    for (int i = 0; i < model.pointCount; ++i) {
        const dlib::point p = toImage(dlib::impl::location(current, unsigned(i)));
        out[std::size_t(i)] = cv::Point2f(float(p.x()), float(p.y()));
    }
}

}  // namespace kivo::vision
