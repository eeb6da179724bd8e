// The compact landmark model against the full one: the same points to within a pixel on the portrait and
// its hard cases, the same faces found; the build's file is the converter's bytes; a damaged file is a
// named error.
#include "platform/face_tracker/compact_landmark_model.h"

#include <dlib/image_processing.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "face_fixture.h"
#include "face_hard_cases.h"
#include "support/temp_folder.h"

namespace kivo::vision {
namespace {

using testing::Grey;
using testing::Portrait;
using testing::SharedLandmarker;

// The comparisons with the full model need the compact model the build makes from it.
#ifdef KIVO_COMPACT_FACE_MODEL
const FaceLandmarker& CompactLandmarker() {
    static const std::unique_ptr<FaceLandmarker> model = [] {
        auto loaded = FaceLandmarker::Load(KIVO_COMPACT_FACE_MODEL);
        if (!loaded) throw std::runtime_error(loaded.message());
        return std::move(*loaded);
    }();
    return *model;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A picture the face tests fit in, with the faces the full model finds there.
struct FacePicture {
    std::string name;
    cv::Mat grey;
    std::vector<FoundFace> faces;
};

// The portrait as it is and the first frame of each hard case; under the sanitizers, where a face search
// takes seconds, every fourth hard case.
const std::vector<FacePicture>& FacePictures() {
    static const std::vector<FacePicture> pictures = [] {
        std::vector<FacePicture> out = {{"portrait", Grey(Portrait()), {}}};
        const std::vector<testing::HardFace> hard = testing::HardFaces();
        for (std::size_t i = 0; i < hard.size(); i += kSanitized ? 4 : 1) {
            cv::Mat frame;
            hard[i].draw(0, frame);
            out.push_back({hard[i].name, Grey(frame), {}});
        }
        for (FacePicture& p : out) p.faces = SharedLandmarker().FindFaces(p.grey);
        return out;
    }();
    return pictures;
}

// How far apart two shapes' points are, over every point of every shape compared.
struct PointError {
    std::vector<double> distances;
    double most = 0;
    std::string where;

    void Add(const std::string& what, const FaceShape& a, const FaceShape& b) {
        for (int i = 0; i < kShapePointCount; ++i) {
            const double d = cv::norm(a[std::size_t(i)] - b[std::size_t(i)]);
            if (d > most) most = d, where = what + ", point " + std::to_string(i);
            distances.push_back(d);
        }
    }
    double Mean() const {
        double sum = 0;
        for (const double d : distances) sum += d;
        return distances.empty() ? 0 : sum / double(distances.size());
    }
    // The share of points more than a pixel apart.
    double BeyondAPixel() const {
        return distances.empty() ? 0
                                 : double(std::count_if(distances.begin(), distances.end(),
                                                        [](double d) { return d > 1.0001; })) /
                                       double(distances.size());
    }
};

std::ostream& operator<<(std::ostream& out, const PointError& e) {
    return out << e.distances.size() << " points: mean " << e.Mean() << " px, " << 100 * e.BeyondAPixel()
               << " % beyond 1 px, most " << e.most << " px (" << e.where << ")";
}

float RollDegrees(const FaceShape& shape) {
    const cv::Point2f across = LeftEyeCentre(shape) - RightEyeCentre(shape);
    return float(std::atan2(across.y, across.x) * 180 / CV_PI);
}

// A face as the tracker fits it: turned upright in a crop where its box is 130 pixels wide, so the
// points' pixels are the fit's own.
constexpr float kCropBox = 130;
constexpr int kCropSide = 320;

cv::Mat UprightCrop(const cv::Mat& grey, const cv::Rect2f& box, float rollDegrees) {
    const cv::Point2f centre(box.x + box.width / 2, box.y + box.height / 2);
    cv::Mat turn = cv::getRotationMatrix2D(centre, rollDegrees, kCropBox / box.width);
    turn.at<double>(0, 2) += kCropSide / 2 - centre.x;
    turn.at<double>(1, 2) += kCropSide / 2 - centre.y;
    cv::Mat crop;
    cv::warpAffine(grey, crop, turn, cv::Size(kCropSide, kCropSide), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return crop;
}

// Fits from the same boxes in both models: an upright crop on the face's roll, the tracker's way, and the
// box the face finder found. The cascade is not continuous (a feature pixel's position is rounded to a
// whole pixel, a split compares two grey values), so any change of its offsets, however small, sends some
// fits down other branches: with offsets exact to 24 bits the points are still up to 1.4 px apart. The
// figures to compare with: the full model's own points move by 1.1 px on average, up to 4.2, when its box
// moves by one pixel on the portrait.
TEST(CompactLandmarkModel, FitsWithinAPixelOfTheFullModel) {
    const cv::Rect2f cropBox(kCropSide / 2 - kCropBox / 2, kCropSide / 2 - kCropBox / 2, kCropBox, kCropBox);
    PointError upright, boxed;
    for (const auto& [name, grey, faces] : FacePictures()) {
        ASSERT_FALSE(faces.empty()) << name;
        for (const FoundFace& face : faces) {
            const cv::Rect2f box(face.box);
            boxed.Add(name, SharedLandmarker().Fit(grey, box), CompactLandmarker().Fit(grey, box));
            const cv::Mat crop = UprightCrop(grey, box, RollDegrees(face.shape));
            upright.Add(name, SharedLandmarker().Fit(crop, cropBox), CompactLandmarker().Fit(crop, cropBox));
        }
    }
    std::cout << "compact against full model, upright crops: " << upright << "\n"
              << "compact against full model, the finder's boxes: " << boxed << "\n";
    EXPECT_LT(upright.Mean(), 0.75) << upright;
    EXPECT_LT(upright.BeyondAPixel(), 0.25) << upright;
    EXPECT_LT(boxed.Mean(), 1.0) << boxed;
}

// The whole face finder (detector, turned fits, the face check) on either model: the same faces, their
// shapes as close as single fits (a refit's crop follows the first fit's points, so the differences add).
TEST(CompactLandmarkModel, FindsTheSameFaces) {
    PointError error;
    for (const auto& [name, grey, full] : FacePictures()) {
        const std::vector<FoundFace> compact = CompactLandmarker().FindFaces(grey);
        ASSERT_EQ(full.size(), compact.size()) << name;
        for (std::size_t i = 0; i < full.size(); ++i) {
            EXPECT_EQ(full[i].box, compact[i].box) << name;
            error.Add(name, full[i].shape, compact[i].shape);
        }
    }
    std::cout << "compact against full model, face finder: " << error << "\n";
    EXPECT_LT(error.Mean(), 1.0) << error;
}

TEST(CompactLandmarkModel, TheBuiltFileIsTheConvertersBytes) {
    auto model = CompactLandmarkModelFromFull(KIVO_FULL_FACE_MODEL);
    ASSERT_TRUE(model.ok()) << model.message();
    std::ifstream in(KIVO_COMPACT_FACE_MODEL, std::ios::binary);
    const std::vector<std::uint8_t> built((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_TRUE(EncodeCompactLandmarkModel(*model) == built) << KIVO_COMPACT_FACE_MODEL;
}

#endif

// A full model of random trees on the 68 points whose leaf offsets the compact model holds exactly: each
// tree's offsets are whole multiples of a power of two, the largest 127 of them. Its thresholds are
// fractions, whole numbers and beyond any grey difference.
void WriteExactlyCompactableFullModel(const std::string& path) {
    std::mt19937 random(7);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto below = [&](unsigned long n) {
        return std::uniform_int_distribution<unsigned long>(0, n - 1)(random);
    };
    constexpr int kLevels = 3, kTrees = 40, kDepth = 4, kPixels = 100;
    dlib::matrix<float, 0, 1> initial(2 * kShapePointCount);
    for (int i = 0; i < kShapePointCount; ++i) {
        const float a = float(i) / kShapePointCount * 6.2832f;
        initial(2 * i) = 0.5f + 0.35f * std::cos(a) * (i % 3 ? 1.f : 0.6f);
        initial(2 * i + 1) = 0.55f + 0.35f * std::sin(a) * (i % 2 ? 1.f : 0.7f);
    }
    std::vector<std::vector<dlib::impl::regression_tree>> forests(kLevels);
    std::vector<std::vector<unsigned long>> anchors(kLevels);
    std::vector<std::vector<dlib::vector<float, 2>>> deltas(kLevels);
    for (int l = 0; l < kLevels; ++l) {
        for (int i = 0; i < kPixels; ++i) {
            anchors[l].push_back(below(kShapePointCount));
            deltas[l].emplace_back(uniform(-0.15f, 0.15f), uniform(-0.15f, 0.15f));
        }
        for (int t = 0; t < kTrees; ++t) {
            dlib::impl::regression_tree tree;
            for (int s = 0; s < (1 << kDepth) - 1; ++s) {
                const float thresholds[] = {uniform(-60, 60), std::round(uniform(-60, 60)), 300, -400};
                tree.splits.push_back(
                    {below(kPixels), below(kPixels), thresholds[below(8) % 4 ? 0 : below(4)]});
            }
            const float step = std::ldexp(1.f, -12 - int(below(4)));
            for (int leaf = 0; leaf < 1 << kDepth; ++leaf) {
                dlib::matrix<float, 0, 1> offsets(2 * kShapePointCount);
                for (float& v : offsets) v = step * float(int(below(255)) - 127);
                tree.leaf_values.push_back(offsets);
            }
            tree.leaf_values[below(1 << kDepth)](long(below(2 * kShapePointCount))) = 127 * step;
            forests[l].push_back(tree);
        }
    }
    std::ofstream out(path, std::ios::binary);
    dlib::serialize(1, out);
    dlib::serialize(initial, out);
    dlib::serialize(forests, out);
    dlib::serialize(anchors, out);
    dlib::serialize(deltas, out);
}

// With offsets it holds exactly, the compact model is the full model point for point: the same feature
// pixels, the same way down every tree, the same sums and the same whole pixels, in every box.
TEST(CompactLandmarkModel, IsTheFullModelWhereItsOffsetsAreExact) {
    TempFolder dir;
    WriteExactlyCompactableFullModel(dir / "full.dat");
    auto compact = CompactLandmarkModelFromFull(dir / "full.dat");
    ASSERT_TRUE(compact.ok()) << compact.message();
    const std::vector<std::uint8_t> bytes = EncodeCompactLandmarkModel(*compact);
    std::ofstream(dir / "compact.kflm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto full = FaceLandmarker::Load(dir / "full.dat");
    auto small = FaceLandmarker::Load(dir / "compact.kflm");
    ASSERT_TRUE(full.ok()) << full.message();
    ASSERT_TRUE(small.ok()) << small.message();
    const cv::Mat grey = Grey(Portrait());
    int compared = 0;
    for (const cv::Rect2f box : {cv::Rect2f(179, 83, 88, 88), cv::Rect2f(170.4f, 90.6f, 101.2f, 101.2f),
                                 cv::Rect2f(-30, 400, 120, 120), cv::Rect2f(0, 0, 512, 512)}) {
        const FaceShape a = (*full)->Fit(grey, box), b = (*small)->Fit(grey, box);
        for (int i = 0; i < kShapePointCount; ++i, ++compared)
            ASSERT_EQ(a[std::size_t(i)], b[std::size_t(i)]) << "box " << box << ", point " << i;
        const FaceShape turnedA = (*full)->FitTurned(grey, {222, 128}, box.width, 0.3f);
        const FaceShape turnedB = (*small)->FitTurned(grey, {222, 128}, box.width, 0.3f);
        for (int i = 0; i < kShapePointCount; ++i, ++compared)
            ASSERT_EQ(turnedA[std::size_t(i)], turnedB[std::size_t(i)]) << "turned, width " << box.width;
    }
    EXPECT_EQ(compared, 8 * kShapePointCount);
}

// A model of two points, one level of one tree with one split: every field of the format, small.
CompactLandmarkModel TinyModel() {
    CompactLandmarkModel m;
    m.pointCount = 2;
    m.treeDepth = 1;
    m.treesPerLevel = 1;
    m.pixelsPerLevel = 2;
    m.initialShape = {0.25f, 0.5f, 0.75f, 0.5f};
    CompactLandmarkModel::Level& level = m.levels.emplace_back();
    level.anchors = {0, 1};
    level.deltas = {0, -0.1f, 0, 0.1f};
    level.splits = {{0, 1, 10}};
    level.leafScales = {0.001f};
    level.leaves = {10, 0, -10, 0, 0, 20, 0, -20};
    return m;
}

// The tiny model sends a picture darker below its points than above to one leaf, and the rest to the
// other: the fit walks the tree on the feature pixels' grey values and adds that leaf's steps.
TEST(CompactLandmarkModel, TheCascadeFollowsTheSplitsToALeaf) {
    auto decoded = DecodeCompactLandmarkModel(EncodeCompactLandmarkModel(TinyModel()), "tiny");
    ASSERT_TRUE(decoded.ok()) << decoded.message();
    cv::Mat grey(101, 101, CV_8UC1, cv::Scalar(0));
    std::array<cv::Point2f, 2> points;
    FitCompactLandmarks(*decoded, grey, cv::Rect(0, 0, 101, 101), points);
    // Both feature pixels alike: 0 − 0 is not above 10, the second leaf, 0.001 × (0, 20) and (0, −20).
    EXPECT_EQ(points[0], cv::Point2f(25, 52));
    EXPECT_EQ(points[1], cv::Point2f(75, 48));
    grey.rowRange(0, 50).setTo(200);
    FitCompactLandmarks(*decoded, grey, cv::Rect(0, 0, 101, 101), points);
    // The first pixel (above) is bright, the second (below) dark: the first leaf, (±10, 0) steps.
    EXPECT_EQ(points[0], cv::Point2f(26, 50));
    EXPECT_EQ(points[1], cv::Point2f(74, 50));
}

TEST(CompactLandmarkModel, ADamagedFileIsANamedError) {
    const std::vector<std::uint8_t> good = EncodeCompactLandmarkModel(TinyModel());
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        return bytes;
    };
    const auto reencoded = [](auto change) {
        CompactLandmarkModel m = TinyModel();
        change(m);
        return EncodeCompactLandmarkModel(m);
    };
    std::vector<std::uint8_t> flipped = good;
    flipped[flipped.size() - 6] ^= 1;  // a leaf step
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"empty", {}, "not a compact landmark model"},
        {"cut in the header", {good.begin(), good.begin() + 20}, "20 bytes, cut short in its header"},
        {"cut short", {good.begin(), good.end() - 1}, "87 bytes, 88 for its counts (cut short)"},
        {"a byte more",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "89 bytes, 88 for its counts (more behind its end)"},
        {"bad magic", patched(0, 0x12345678), "not a compact landmark model"},
        {"a later version", patched(8, 2), "format version 2, this program reads version 1"},
        {"no points", patched(12, 0), "point count 0 is outside 2 to 255"},
        {"no levels", patched(16, 0), "level count 0 is outside 1 to 100"},
        {"trees beyond count", patched(20, 0xffffffff), "trees per level 4294967295 is outside 1 to 10000"},
        {"too deep", patched(24, 13), "tree depth 13 is outside 1 to 12"},
        {"no feature pixels", patched(28, 0), "feature pixels per level 0 is outside 1 to 65535"},
        {"a flipped bit", flipped, "checksum does not match"},
        {"anchor outside the shape", reencoded([](CompactLandmarkModel& m) { m.levels[0].anchors[1] = 2; }),
         "level 0, feature pixel 1: anchor point 2 is not among the 2 points"},
        {"split outside the pixels",
         reencoded([](CompactLandmarkModel& m) { m.levels[0].splits[0].second = 7; }),
         "level 0, tree 0, split 0: feature pixel 7 is not among the 2"},
        {"threshold beyond any difference",
         reencoded([](CompactLandmarkModel& m) { m.levels[0].splits[0].threshold = 300; }),
         "threshold 300 is outside -256 to 255"},
        {"negative leaf step", reencoded([](CompactLandmarkModel& m) { m.levels[0].leafScales[0] = -1; }),
         "tree 0: its leaf step is not a size"},
        {"mean shape not a number",
         reencoded([](CompactLandmarkModel& m) { m.initialShape[2] = std::nanf(""); }),
         "the mean shape has a value outside -16 to 16"},
        {"mean shape on one spot", reencoded([](CompactLandmarkModel& m) {
             m.initialShape = {0.5f, 0.5f, 0.5f, 0.5f};
         }),
         "the mean shape's points lie (almost) on one spot"},
        {"offset far off", reencoded([](CompactLandmarkModel& m) { m.levels[0].deltas[3] = 40; }),
         "level 0, a feature pixel's offset is outside -16 to 16"},
        {"offsets beyond reach", reencoded([](CompactLandmarkModel& m) { m.levels[0].leafScales[0] = 100; }),
         "move a point up to 12700 box widths, more than 1000"},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        const std::string path = dir / "model.kflm";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        const auto read = ReadCompactLandmarkModel(path);
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.message().rfind(path + ": ", 0), 0u) << c.what << ": " << read.message();
        EXPECT_NE(read.message().find(c.reason), std::string::npos) << c.what << ": " << read.message();
    }
    // A whole compact model of other than 68 points is refused by the face tracker, like a full one.
    const std::string tiny = dir / "tiny.kflm";
    std::ofstream(tiny, std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    const auto loaded = FaceLandmarker::Load(tiny);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.message(), "face landmark model " + tiny + ": has 2 points, 68 needed");
}

}  // namespace
}  // namespace kivo::vision
