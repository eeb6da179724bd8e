// Models as artists' tools write them: meshes placed by node transforms through a hierarchy, and quantized
// attributes (KHR_mesh_quantization), each on a small model made here.
#include "platform/content/model_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "host/mesh.h"

namespace kivo {
namespace {

using nlohmann::json;

// Builds small glTF documents in memory, runs them through DecodeModel and checks the meshes that
// come out. A test adds accessors, meshes and nodes to a ModelMaker, passing the index each call
// returns on to the next, so attributes exist before their mesh and children before their parent.
// Read then embeds the gathered bytes as a base64 data URI, encoded here three bytes to four
// digits with '=' padding, and decodes the text. Results are looked up by name and compared in the
// host's frame, where x is negated.
std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? bytes[i + k] : 0);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// A .gltf with one buffer (embedded) that accessors are appended to, and nodes by hand.
class ModelMaker {
  public:
    // An accessor of `type` ("VEC3") over values stored as `componentType` (5126 float, 5120 byte, 5121
    // unsigned byte, 5122 short, 5123 unsigned short, 5125 unsigned int).
    template <typename T>
    int Accessor(const std::vector<T>& values, int componentType, const std::string& type,
                 bool normalized = false) {
        while (buffer_.size() % 4) buffer_.push_back(0);
        // Taken after the padding, so the view starts on a multiple of four, which suits the
        // widest component type listed above. Nine bytes already in the buffer, for example, put
        // the next accessor at offset 12.
        const size_t offset = buffer_.size();
        const auto* p = reinterpret_cast<const unsigned char*>(values.data());
        buffer_.insert(buffer_.end(), p, p + values.size() * sizeof(T));
        // The count comes from the digit in "VEC2", "VEC3" or "VEC4", so nine floats given as
        // "VEC3" make three elements. Matrix types do not fit this reading: "MAT4" would count as
        // 4 components.
        const int components = type == "SCALAR" ? 1 : type[3] - '0';
        gltf_["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        // The accessor points at the view appended just above, and its own byteOffset is left out,
        // which glTF reads as zero.
        json a = {{"bufferView", gltf_["bufferViews"].size() - 1},
                  {"componentType", componentType},
                  {"count", values.size() / size_t(components)},
                  {"type", type}};
        if (normalized) a["normalized"] = true;
        gltf_["accessors"].push_back(a);
        return int(gltf_["accessors"].size()) - 1;
    }
    // A mesh of one triangle list with these attributes (name to accessor).
    int Mesh(const json& attributes) {
        // With neither mode nor indices given, glTF takes the vertices in order, three to a
        // triangle.
        gltf_["meshes"].push_back({{"primitives", json::array({{{"attributes", attributes}}})}});
        return int(gltf_["meshes"].size()) - 1;
    }
    // Returns the node's index, which is how parents, and the roots given to Read, refer to it.
    int Node(json node) {
        gltf_["nodes"].push_back(std::move(node));
        return int(gltf_["nodes"].size()) - 1;
    }
    // Lets a test patch what the helpers wrote or add keys they do not know. Edits to asset,
    // buffers and scenes are lost, because Read writes those itself.
    json& gltf() { return gltf_; }

    // Call this last: the buffer's length and contents are fixed here, so accessors added
    // afterwards would be missing from the decoded text. The path only has to end in a .gltf name
    // for messages, as the data URI leaves no second file to open.
    Result<std::vector<std::shared_ptr<Asset>>> Read(const std::vector<int>& roots) {
        gltf_["asset"] = {{"version", "2.0"}};
        gltf_["buffers"] =
            json::array({{{"byteLength", buffer_.size()},
                          {"uri", "data:application/octet-stream;base64," + Base64(buffer_)}}});
        gltf_["scenes"] = json::array({{{"nodes", roots}}});
        const std::string text = gltf_.dump();
        return DecodeModel("Made", "/nowhere/made.gltf", Bytes(text.begin(), text.end()));
    }

  private:
    json gltf_ = json::object();
    std::vector<unsigned char> buffer_;
};

// Gives null both when no asset has the name and when the first one that has it is not a Mesh, so
// one check on the result covers both.
std::shared_ptr<Mesh> MeshNamed(const std::vector<std::shared_ptr<Asset>>& assets, const std::string& name) {
    for (const auto& a : assets)
        if (a->name() == name) return std::dynamic_pointer_cast<Mesh>(a);
    return nullptr;
}

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};  // counter-clockwise seen from +Z
const std::vector<float> kFacing = {0, 0, 1, 0, 0, 1, 0, 0, 1};

// Where the triangle's corners and normal land under a node transform, in the host's frame (x negated).
TEST(ModelFile, PlacesMeshesByTheirNodesTransformThroughTheHierarchy) {
    // The sine and cosine of 45 degrees, half the turn, as a quaternion needs: (0, s, 0, s) is 90
    // degrees about y. It takes (1, 0, 0) to (0, 0, -1) and the normal (0, 0, 1) to (1, 0, 0),
    // which the host frame turns into (-1, 0, 0).
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        // The last case fixes the order of the two transforms. The child moves (1, 0, 0) to (2, 0,
        // 0), then the parent scales it to (6, 0, 0) and lifts it to (6, 10, 0), so the host sees
        // (-6, 10, 0). The other way round x would be 4.
        json parent, child;    // the child carries the mesh
        Vec3 corner1, normal;  // where (1, 0, 0) and the normal (0, 0, 1) go, host frame
    } cases[] = {
        {"no transform", json::object(), json::object(), {-1, 0, 0}, {0, 0, 1}},
        {"translation", json::object(), {{"translation", {1, 2, 3}}}, {-2, 2, 3}, {0, 0, 1}},
        {"rotation a quarter turn about y",
         json::object(),
         {{"rotation", {0, s, 0, s}}},
         {0, 0, -1},
         {-1, 0, 0}},
        {"scale, the normal by the inverse transpose",
         json::object(),
         {{"scale", {2, 1, 0.5}}},
         {-2, 0, 0},
         {0, 0, 1}},
        {"a matrix (column-major)",
         json::object(),
         {{"matrix", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}}},
         {-5, 1, 0},
         {0, 0, 1}},
        {"parent then child",
         {{"translation", {0, 10, 0}}, {"scale", {3, 3, 3}}},
         {{"translation", {1, 0, 0}}},
         {-6, 10, 0},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        ModelMaker maker;
        const int mesh = maker.Mesh({{"POSITION", maker.Accessor(kTriangle, 5126, "VEC3")},
                                     {"NORMAL", maker.Accessor(kFacing, 5126, "VEC3")}});
        json child = c.child;
        child["mesh"] = mesh;
        child["name"] = "Part";
        json parent = c.parent;
        // The child is added first because the parent needs its index. Only the parent is listed
        // as a root, so the mesh can be reached through the hierarchy alone.
        parent["children"] = {maker.Node(child)};
        auto assets = maker.Read({maker.Node(parent)});
        ASSERT_TRUE(assets) << c.what << ": " << assets.message();
        auto part = MeshNamed(*assets, "Made/Part");
        ASSERT_TRUE(part) << c.what;
        ASSERT_EQ(part->vertices().size(), 3u);
        ASSERT_EQ(part->normals.size(), 3u) << c.what;
        ExpectNear(part->vertices()[1], c.corner1, c.what);
        ExpectNear(part->normals[0], c.normal, c.what);
        // Bounds taken before placing would show up here: the translation case has y values 2, 2
        // and 3, so the centre must be 2.5 and not the 0.5 of the raw triangle.
        float low = 1e9f, high = -1e9f;
        for (Vec3 v : part->vertices()) low = std::min(low, v.y), high = std::max(high, v.y);
        EXPECT_NEAR(part->bounds().center.y, (low + high) / 2, 1e-4)
            << c.what << ": bounds of the placed vertices";
    }
}

// Turning the triangles for the negated x must not undo a node's own mirroring: glTF winds a mirrored
// node's triangles the other way, so the front face stays the front.
TEST(ModelFile, AMirroringNodeKeepsItsFrontFaces) {
    for (float mirror : {1.f, -1.f}) {
        ModelMaker maker;
        const int mesh = maker.Mesh({{"POSITION", maker.Accessor(kTriangle, 5126, "VEC3")},
                                     {"NORMAL", maker.Accessor(kFacing, 5126, "VEC3")}});
        auto assets = maker.Read({maker.Node({{"mesh", mesh}, {"name", "Part"}, {"scale", {mirror, 1, 1}}})});
        ASSERT_TRUE(assets) << assets.message();
        auto part = MeshNamed(*assets, "Made/Part");
        const auto& v = part->vertices();
        const auto& t = part->triangles;
        const Vec3 a = v[t[0]], b = v[t[1]], c = v[t[2]];
        // The z of the cross product of two edges, positive when the corners run counter-clockwise
        // seen from +Z. With the file's corner order kept, negating x gives -1 for mirror 1 but +1
        // for mirror -1, so the order has to be turned in the first case and left alone in the
        // second.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << "mirror " << mirror;
        EXPECT_GT(part->normals[0].z, 0.99) << "mirror " << mirror;
    }
}

// Quantized as optimisers write them: positions as plain shorts brought to size by the node's scale,
// normals as normalised bytes (-128 and -127 both -1), texture coordinates as normalised unsigned shorts.
TEST(ModelFile, ReadsQuantizedAttributes) {
    ModelMaker maker;
    maker.gltf()["extensionsUsed"] = {"KHR_mesh_quantization"};
    maker.gltf()["extensionsRequired"] = {"KHR_mesh_quantization"};
    const std::vector<int16_t> positions = {0, 0, 0, 0, 0, 1000, 0, 0, 0, -1000, 0, 0};  // 3 x (x y z pad)
    const std::vector<int8_t> normals = {0, 0, 127, 0, -128, 0, 0, 0, -127, 0, 0, 0};
    const std::vector<uint16_t> uvs = {0, 0, 65535, 0, 0, 32768};
    maker.gltf()["bufferViews"] = json::array();
    // Stored as VEC4 so that the twelve shorts, padding included, count as three elements. The
    // label is changed to VEC3 afterwards, leaving the bytes as they are.
    const int p = maker.Accessor(positions, 5122, "VEC4");
    maker.gltf()["accessors"][p]["type"] = "VEC3";  // four shorts a vertex, the fourth the padding
    maker.gltf()["accessors"][p]["count"] = 3;
    // The accessor's index also serves for its view, since Accessor adds one of each to lists that
    // start empty. Without the stride, vertices would be read every 6 bytes, and the second would
    // come out as (0, 0, 1000) instead of (0, 1000, 0).
    maker.gltf()["bufferViews"][p]["byteStride"] = 8;
    const int n = maker.Accessor(normals, 5120, "VEC4", true);
    maker.gltf()["accessors"][n]["type"] = "VEC3";
    maker.gltf()["accessors"][n]["count"] = 3;
    maker.gltf()["bufferViews"][n]["byteStride"] = 4;
    const int mesh =
        maker.Mesh({{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", maker.Accessor(uvs, 5123, "VEC2", true)}});
    auto assets =
        maker.Read({maker.Node({{"mesh", mesh}, {"name", "Part"}, {"scale", {0.001, 0.001, 0.001}}})});
    ASSERT_TRUE(assets) << assets.message();
    auto part = MeshNamed(*assets, "Made/Part");
    ASSERT_TRUE(part);
    ExpectNear(part->vertices()[1], {0, 1, 0}, "a short of 1000 times the scale");
    ExpectNear(part->vertices()[2], {0, -1, 0}, "a negative short");
    ExpectNear(part->normals[0], {0, 0, 1}, "127 is 1");
    // -128 / 127 is about -1.008, so the value has to be clamped to -1 before x is negated.
    ExpectNear(part->normals[1], {1, 0, 0}, "-128 is -1 (x negated)");
    ExpectNear(part->normals[2], {1, 0, 0}, "-127 is -1 (x negated)");
    EXPECT_NEAR(part->uv[1].x, 1, 1e-5);
    // The file's v is 32768 / 65535, about 0.500008, and the host's is one minus that.
    EXPECT_NEAR(part->uv[2].y, 1 - 32768 / 65535.f, 1e-5) << "v counted up";
}

TEST(ModelFile, RefusesWhatItCannotReadNamingIt) {
    struct Case {
        const char* what;
        json node;
        std::vector<std::string> required;
        const char* error;
    } cases[] = {
        {"a compression it does not read",
         json::object(),
         {"KHR_draco_mesh_compression"},
         "made.gltf: it requires KHR_draco_mesh_compression, which is not read"},
        {"a matrix of 15 numbers",
         {{"matrix", std::vector<float>(15, 1.f)}},
         {},
         "made.gltf: node 'Part' has a matrix of 15 numbers, not 16"},
        {"a zero rotation",
         {{"rotation", {0, 0, 0, 0}}},
         {},
         "made.gltf: node 'Part' has a rotation of length 0"},
    };
    for (const Case& c : cases) {
        ModelMaker maker;
        // Set only when the case asks for it, so the node cases get past the extension check and
        // fail on the node itself.
        if (!c.required.empty()) maker.gltf()["extensionsRequired"] = c.required;
        json node = c.node;
        // The expected messages quote this name, so it has to match the 'Part' written in the
        // cases.
        node["name"] = "Part";
        node["mesh"] = maker.Mesh({{"POSITION", maker.Accessor(kTriangle, 5126, "VEC3")}});
        auto assets = maker.Read({maker.Node(node)});
        ASSERT_FALSE(assets) << c.what;
        // Compares the whole message, so rewording an error in the reader means changing it here
        // too.
        EXPECT_EQ(assets.message(), std::string("/nowhere/") + c.error) << c.what;
    }
}

}  // namespace
}  // namespace kivo
