// The generated content as files: the same sources give the same bytes, and every file is what the
// program and the printer expect (prints, sheets, models, sounds).
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <tiny_gltf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "cast.h"
#include "models.h"
#include "stickers.h"
#include "support/temp_folder.h"

namespace kivo::content {
namespace {

namespace fs = std::filesystem;

// Checks the content folder made by the build against the sources it came from. Most tests load
// the cast from the source folder, work out from it which prints, sprites and models must exist,
// and open those with the libraries for their formats. The first test instead runs the content
// tool again into a temporary folder and compares hashes. The face mask tests hold its mesh and
// pictures against the mean landmarks, and the sound test starts from the generated manifest. Both
// folders come from build definitions, so the content must be generated before these tests run.
const fs::path kSources = fs::path(KIVO_SOURCE_DIR) / "content";
const fs::path kGenerated = KIVO_GENERATED_CONTENT_DIR;

// Binary mode keeps line endings as they are, so the hash sees the exact bytes on every platform.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Mixes in each byte by xor and then multiplies, so both the values and their order count. The
// unsigned product wraps by definition, and unsigned char keeps bytes above 127 from being
// sign-extended. Hashes are only compared with each other within one run.
uint64_t Hash(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// What the generator writes: everything but the build's stamps, its copy of the portrait, and the
// recognition data another tool makes from the prints.
std::map<std::string, uint64_t> HashesOf(const fs::path& folder) {
    std::map<std::string, uint64_t> hashes;
    // Keys are paths relative to the folder, so two output folders can be compared. The variable
    // top is the first part of that path: "faces/a.png" gives "faces" and is skipped with
    // everything below it.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (const std::string top = fs::relative(entry.path(), folder).begin()->string();
            entry.is_regular_file() && entry.path().filename() != ".generated" &&
            entry.path().filename() != ".screens" && top != "faces" && top != "markers")
            hashes[fs::relative(entry.path(), folder).string()] = Hash(Slurp(entry.path()));
    return hashes;
}

Cast ShippedCast() {
    return *LoadCast(kSources / "cast.json");
}

nlohmann::json Json(const fs::path& file) {
    nlohmann::json j;
    std::ifstream(file) >> j;
    return j;
}

// Sprite names of a generated sheet, with their rectangles checked against the atlas.
std::set<std::string> SpriteNames(const std::string& sheet) {
    // EXPECT rather than ASSERT throughout, since ASSERT cannot be used in a function that returns
    // a value. A sprite may touch the edge: in an atlas 64 wide, x 48 with width 16 fits (48 + 16
    // = 64), while x 49 does not.
    nlohmann::json list = Json(kGenerated / "sprites" / (sheet + ".json"));
    std::set<std::string> names;
    const int w = list.at("width"), h = list.at("height");
    for (const auto& s : list.at("sprites")) {
        std::string name = s.at("name");
        EXPECT_TRUE(names.insert(name).second) << sheet << ": " << name << " twice";
        int x = s.at("x"), y = s.at("y"), sw = s.at("width"), sh = s.at("height");
        EXPECT_TRUE(x >= 0 && y >= 0 && sw > 0 && sh > 0 && x + sw <= w && y + sh <= h)
            << sheet << ": " << name;
    }
    return names;
}

TEST(GeneratedContent, GeneratingAgainGivesTheSameBytes) {
    TempFolder again;
    // The paths are quoted so that folders with spaces reach the tool as one argument each.
    const std::string command = std::string("\"") + KIVO_CONTENT_TOOL + "\" --sources \"" +
                                kSources.string() + "\" --out \"" + again.path() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto first = HashesOf(kGenerated), second = HashesOf(again.path());
    // The loop below walks only the second run, so a file missing from it would show up just in
    // this count.
    EXPECT_EQ(first.size(), second.size());
    for (const auto& [file, hash] : second) {
        ASSERT_TRUE(first.count(file)) << file << " is new in the second run";
        EXPECT_EQ(first[file], hash) << file << " differs between two runs";
    }
}

TEST(GeneratedContent, OnePrintPerMarkerAtPrintResolution) {
    size_t prints = 0;
    for (const Marker& m : ShippedCast().Markers()) {
        SCOPED_TRACE(m.name);
        fs::path file = kGenerated / "prints" / (m.name + ".png");
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
        // Only the PNG header is read. The read is never finished, so the reader's memory has to
        // be released here.
        png_image_free(&image);
        // 63 x 88 mm and 50 x 50 mm at 300 dpi.
        const bool card = m.kind == MarkerKind::Card;
        // Millimetres / 25.4 * 300, rounded: 63 gives 744.09 and so 744, 88 gives 1039.37 and so
        // 1039, 50 gives 590.55 and so 591.
        EXPECT_EQ(image.width, card ? 744u : 591u);
        EXPECT_EQ(image.height, card ? 1039u : 591u);
        ++prints;
    }
    EXPECT_EQ(prints, 100u);
    // Counts every entry in the folder. As each marker's print was opened above, an equal count
    // leaves no room for a stray file.
    size_t files = std::distance(fs::directory_iterator(kGenerated / "prints"), fs::directory_iterator());
    EXPECT_EQ(files, 100u) << "no print without a marker";
}

TEST(GeneratedContent, SheetsHoldEveryNamedSprite) {
    Cast cast = ShippedCast();
    auto plan = LoadStickerPlan(kSources / "stickers.json", cast);
    ASSERT_TRUE(plan.ok()) << plan.message();
    const auto collection = SpriteNames("Collection"), faceItems = SpriteNames("FaceItems");
    const auto portraits = SpriteNames("Portraits"), characters = SpriteNames("Characters");
    const auto stickers = SpriteNames("Stickers");
    // Called for its checks on names and rectangles alone; the names are not needed.
    SpriteNames("Interface");
    for (const Marker& m : cast.Markers()) {
        EXPECT_TRUE(collection.count(m.spriteName)) << m.spriteName;
        if (m.kind == MarkerKind::Tattoo) {
            EXPECT_TRUE(faceItems.count(m.spriteName)) << m.spriteName;
        }
        // The first name in a marker's list is looked up among the characters, the rest among the
        // stickers. The default list at the end is checked the same way.
        const auto& list = plan->markers.at(m.name);
        EXPECT_TRUE(characters.count(list[0])) << m.name << ": " << list[0];
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_TRUE(stickers.count(list[i])) << m.name << ": " << list[i];
    }
    for (const Character& c : cast.characters) EXPECT_TRUE(portraits.count("PP_" + c.token)) << c.token;
    EXPECT_TRUE(characters.count(plan->defaultList[0]));
    for (size_t i = 1; i < plan->defaultList.size(); ++i) EXPECT_TRUE(stickers.count(plan->defaultList[i]));
}

tinygltf::Model LoadModel(const std::string& name) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    const fs::path file = kGenerated / "models" / (name + ".glb");
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, file.string())) << file << ": " << error;
    return model;
}

size_t Triangles(const tinygltf::Model& model) {
    // Three indices make a triangle, so this holds for primitives that are indexed triangle lists.
    // A primitive without indices has -1 there and must not be passed in.
    size_t count = 0;
    for (const auto& mesh : model.meshes)
        for (const auto& p : mesh.primitives) count += model.accessors[p.indices].count / 3;
    return count;
}

TEST(GeneratedContent, ModelsAreNamedAndShapedAsTheScreensExpect) {
    for (const Character& c : ShippedCast().characters) {
        SCOPED_TRACE(c.token);
        tinygltf::Model model = LoadModel(c.token);
        ASSERT_EQ(model.scenes.size(), 1u);
        // Scenes hold node indices, not nodes, so the root is found in two steps; children work
        // the same way below.
        const tinygltf::Node& root = model.nodes[model.scenes[0].nodes[0]];
        EXPECT_EQ(root.name, c.token);
        ASSERT_EQ(root.children.size(), 1u) << "the body is the first child";
        const tinygltf::Node& body = model.nodes[root.children[0]];
        // A node without a mesh has -1 here, which must not be used as an index in the next line.
        ASSERT_GE(body.mesh, 0);
        const auto& attributes = model.meshes[body.mesh].primitives[0].attributes;
        // Object3D figures are coloured per vertex and kept within a triangle budget, while the
        // others need texture coordinates for their single picture.
        if (c.figure == "Object3D") {
            EXPECT_TRUE(attributes.count("COLOR_0"));
            EXPECT_GE(Triangles(model), 300u);
            EXPECT_LE(Triangles(model), 8000u);
        } else {
            EXPECT_TRUE(attributes.count("TEXCOORD_0"));
            EXPECT_EQ(model.images.size(), 1u) << "a flat figure carries its picture";
        }
        // Tattoo models are numbered from 1: a character with two has token_1 and token_2.
        for (int n = 1; n <= c.tattoos; ++n) {
            std::string name = c.token + "_" + std::to_string(n);
            tinygltf::Model item = LoadModel(name);
            const tinygltf::Node& top = item.nodes[item.scenes[0].nodes[0]];
            EXPECT_EQ(top.name, name);
            ASSERT_EQ(top.children.size(), 3u) << name;
            EXPECT_EQ(item.nodes[top.children[2]].name, "MouthOpen")
                << "the open-mouth piece is the third child";
        }
    }
}

// The floats of a float accessor of the model.
const float* FloatsOf(const tinygltf::Model& model, int accessor) {
    // Follows accessor, view and buffer and adds both byte offsets. The pointer is into the
    // model's own data, so the model must outlive it, and the view's stride is not considered, so
    // values have to lie tightly packed.
    const tinygltf::Accessor& a = model.accessors[accessor];
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    return reinterpret_cast<const float*>(model.buffers[view.buffer].data.data() + view.byteOffset +
                                          a.byteOffset);
}

// Every figure, 3D or flat, stands the height the screens scale by, on the ground, and no triangle of a
// body is without area (the poles of its solids made many).
TEST(GeneratedContent, FiguresStandTheSameHeightWithoutEmptyTriangles) {
    for (const Character& c : ShippedCast().characters) {
        SCOPED_TRACE(c.token);
        tinygltf::Model model = LoadModel(c.token);
        const tinygltf::Primitive& p = model.meshes[0].primitives[0];
        const tinygltf::Accessor& positions = model.accessors[p.attributes.at("POSITION")];
        // Component 1 is y, so these bounds put the feet at 0 and the top at kFigureHeight.
        EXPECT_NEAR(positions.minValues[1], 0, 1e-4);
        EXPECT_NEAR(positions.maxValues[1], kFigureHeight, 1e-4);
        const float* xyz = FloatsOf(model, p.attributes.at("POSITION"));
        const tinygltf::Accessor& indices = model.accessors[p.indices];
        // Guards the cast below: with 16-bit indices, reading uint32_t would join two indices into
        // one.
        ASSERT_EQ(indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
        // FloatsOf is used just for the address; the data there are the indices.
        const auto* index = reinterpret_cast<const uint32_t*>(FloatsOf(model, p.indices));
        size_t empty = 0;
        for (size_t t = 0; t < indices.count; t += 3) {
            auto at = [&](size_t k) {
                const float* v = xyz + 3 * index[t + k];
                return Vec3{v[0], v[1], v[2]};
            };
            const Vec3 n = Cross(at(1) - at(0), at(2) - at(0));
            // The cross product is twice the triangle's area long, so a squared length up to 1e-12
            // means an area up to 5e-7. The comparison counts as 0 or 1 in the sum.
            empty += n.x * n.x + n.y * n.y + n.z * n.z <= 1e-12;
        }
        EXPECT_EQ(empty, 0u) << "of " << indices.count / 3 << " triangles";
    }
}

TEST(GeneratedContent, TheMaskMeshHasThirtyVerticesOnTheMeanFace) {
    tinygltf::Model model = LoadModel("FaceMask");
    ASSERT_EQ(model.meshes.size(), 1u);
    const tinygltf::Primitive& p = model.meshes[0].primitives[0];
    const tinygltf::Accessor& positions = model.accessors[p.attributes.at("POSITION")];
    ASSERT_EQ(positions.count, 30u);
    ASSERT_TRUE(p.attributes.count("TEXCOORD_0"));
    const auto& view = model.bufferViews[positions.bufferView];
    const float* xyz = reinterpret_cast<const float*>(model.buffers[0].data.data() + view.byteOffset);
    const auto& mean = MeanFaceLandmarks();
    for (int i = 0; i < 30; ++i) {
        // Only x and y must match the mean face; the depth of the mask is left open.
        EXPECT_FLOAT_EQ(xyz[3 * i], float(mean[i].x)) << i;
        EXPECT_FLOAT_EQ(xyz[3 * i + 1], float(mean[i].y)) << i;
    }
    // The mouth test measures between points 28 and 29: closed on the mean face.
    EXPECT_LT(std::abs(mean[28].y - mean[29].y), 13.0);
    EXPECT_GT(mean[28].y, mean[29].y) << "upper lip above lower, y up";
    // Every landmark is a corner of some triangle, and no triangle is folded over.
    std::set<uint32_t> used;
    // The expression is twice the signed area, positive for counterclockwise corners with y up:
    // (0,0), (1,0), (0,1) gives 1, and swapping the last two gives -1. The set reaches 30 only if
    // no landmark is left out.
    for (auto t : MaskTriangles()) {
        used.insert(t.begin(), t.end());
        Point a = mean[t[0]], b = mean[t[1]], c = mean[t[2]];
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0);
    }
    EXPECT_EQ(used.size(), 30u);
}

// The mask's paint fades into the skin: nothing where its mesh ends, rising steadily to full a little way in;
// so does each tattoo's paint, which face mode puts on the same mesh.
TEST(GeneratedContent, TheMaskPaintFadesOutAtItsEdges) {
    tinygltf::Model model = LoadModel("FaceMask");
    // The mask's own picture and the tattoos' are all in this model, so a single image would mean
    // the tattoos are missing.
    ASSERT_GT(model.images.size(), 1u);
    const auto& mean = MeanFaceLandmarks();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9, cx = 0, cy = 0;
    for (Point p : mean) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
        maxY = std::max(maxY, p.y);
        // Adding a thirtieth of each point gives their average, which serves as the middle of the
        // face. The 30 has to match the number of landmarks.
        cx += p.x / 30, cy += p.y / 30;
    }
    for (const tinygltf::Image& picture : model.images) {
        SCOPED_TRACE(picture.name);
        // Four channels per pixel, which the alpha look-up below relies on.
        ASSERT_EQ(picture.component, 4);
        // A landmark's place in the picture, in pixels from its top-left corner.
        auto pixel = [&](double x, double y) {
            // The landmarks' bounding box fills the picture. Landmarks have y up and pictures y
            // down, so maxY lands on row 0 and minY on the picture's height.
            return Point{(x - minX) / (maxX - minX) * picture.width,
                         (maxY - y) / (maxY - minY) * picture.height};
        };
        auto alpha = [&](Point p) {
            // A point at maxX maps to the full width, one past the last column: in a picture 512
            // wide, 512 becomes 511. The same goes for the bottom row.
            const int x = std::clamp(int(p.x), 0, picture.width - 1),
                      y = std::clamp(int(p.y), 0, picture.height - 1);
            return int(picture.image[(size_t(y) * picture.width + x) * 4 + 3]);
        };
        // kMaskFeather is a share of the picture's width; this turns it into pixels.
        const double feather = kMaskFeather * picture.width;
        for (int edge : {0, 1, 3, 5, 7, 8}) {  // the jaw, on the outline
            SCOPED_TRACE("landmark " + std::to_string(edge));
            const Point from = pixel(mean[edge].x, mean[edge].y), middle = pixel(cx, cy);
            const double dx = middle.x - from.x, dy = middle.y - from.y, length = std::hypot(dx, dy);
            EXPECT_LE(alpha(from), 12) << "at the outline";
            int last = 0;
            // Walks from the outline towards the middle in steps of two pixels, ending a quarter
            // of the feather past the fade.
            for (double d = 0; d <= 1.25 * feather; d += 2) {
                const int a = alpha({from.x + dx / length * d, from.y + dy / length * d});
                // Alpha may fall up to 6 below the highest value so far, which leaves room for
                // small unevenness: after 100, 94 passes and 93 does not.
                EXPECT_GE(a + 6, last) << d << " pixels in";
                last = std::max(last, a);
            }
            EXPECT_GE(last, 140) << "the wash at its own opacity past the fade";
        }
    }
}

TEST(GeneratedContent, SoundsOpenWithLibsndfileAndTheTuneLoopsInWholeBars) {
    nlohmann::json manifest = Json(kGenerated / "manifest.json");
    std::set<std::string> clips;
    for (const auto& clip : manifest.at("clips")) {
        fs::path file = kGenerated / "sounds" / clip.get<std::string>();
        SF_INFO info{};
        SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
        // Without a handle to ask, sf_strerror(nullptr) gives the reason the last open failed.
        ASSERT_NE(in, nullptr) << file << ": " << sf_strerror(nullptr);
        sf_close(in);
        EXPECT_GT(info.frames, 0) << file;
        clips.insert(file.stem().string());
        // 32 beats of 60/112 seconds make about 17.143 seconds. Frames count one sample for all
        // channels together, so stereo does not double the length, and the tolerance is one
        // millisecond.
        if (file.stem() == "BackgroundMusic") {
            // 8 bars of 4 beats at 112 beats a minute.
            EXPECT_NEAR(double(info.frames) / info.samplerate, 8 * 4 * 60.0 / 112, 1e-3);
        }
    }
    // Comparing whole sets catches an extra clip as well as a missing one.
    EXPECT_EQ(clips, (std::set<std::string>{"ButtonClick", "ScanFound", "BackgroundMusic"}));
}

}  // namespace
}  // namespace kivo::content
