// glTF reading through tinygltf; accessors are read with their strides and bounds checked against the
// buffers, so a damaged file is an error, not a crash.
#include "platform/content/model_file.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "host/mesh.h"
#include "host/texture.h"

namespace kivo {
namespace {

using R = Result<std::vector<std::shared_ptr<Asset>>>;

// Reads `components` numbers per element of an accessor as floats (normalised integers scaled to 0..1).
Result<std::vector<float>> ReadFloats(const tinygltf::Model& m, int index, int components) {
    using F = Result<std::vector<float>>;
    // Accessor, view and buffer are each reached by an index from the file, so each index is
    // checked before it is used. A negative one is how tinygltf marks an absent reference.
    if (index < 0 || index >= int(m.accessors.size()))
        return F::Error("accessor " + std::to_string(index) + " missing");
    const tinygltf::Accessor& a = m.accessors[index];
    if (tinygltf::GetNumComponentsInType(a.type) != components)
        return F::Error("accessor " + std::to_string(index) + " has the wrong type");
    // glTF permits an accessor without a view, but it has no stored bytes to read, so it is
    // refused here.
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size()))
        return F::Error("accessor " + std::to_string(index) + " has no buffer view");
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= int(m.buffers.size())) return F::Error("buffer view without a buffer");
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (size <= 0) return F::Error("accessor " + std::to_string(index) + " has an unknown component type");
    // A stride of 0 means tightly packed: three floats make 12 bytes. Interleaved data gives its
    // own stride.
    const size_t stride = v.byteStride ? v.byteStride : size_t(size) * components;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 3 elements of three floats at
    // stride 20 need 40 + 12 = 52 bytes after the start. The test for 0 keeps the unsigned count -
    // 1 from wrapping round.
    const size_t need = a.count == 0 ? 0 : start + stride * (a.count - 1) + size_t(size) * components;
    if (need > m.buffers[v.buffer].data.size() ||
        (a.count && start + stride * (a.count - 1) >= v.byteOffset + v.byteLength))
        return F::Error("accessor " + std::to_string(index) + " runs past its buffer");
    std::vector<float> out;
    out.reserve(a.count * components);
    const unsigned char* base = m.buffers[v.buffer].data.data() + start;
    for (size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = base + i * stride + c * size;
            float value = 0;
            // memcpy is used because the bytes need not be aligned for the type. Integers are
            // divided by their largest value, so a byte of 51 becomes 0.2.
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&value, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    value = *p / 255.f;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p, 2);
                    value = s / 65535.f;
                    break;
                }
                default:
                    return F::Error("accessor " + std::to_string(index) +
                                    " has an unsupported component type");
            }
            out.push_back(value);
        }
    return out;
}

// The indices count within the primitive's own vertices, from 0 to vertexCount - 1;
// AppendPrimitive shifts them to their place in the whole mesh.
Result<std::vector<uint32_t>> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount) {
    using I = Result<std::vector<uint32_t>>;
    std::vector<uint32_t> out;
    if (index < 0) {  // no index list: the vertices in order
        for (uint32_t i = 0; i < vertexCount; ++i) out.push_back(i);
        return out;
    }
    if (index >= int(m.accessors.size())) return I::Error("index accessor missing");
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size()))
        return I::Error("index accessor without a view");
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= int(m.buffers.size())) return I::Error("index view without a buffer");
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (size != 1 && size != 2 && size != 4) return I::Error("indices of an unsupported type");
    // Indices are read tightly packed, element after element, so the view's stride plays no part.
    const size_t start = v.byteOffset + a.byteOffset;
    if (start + a.count * size > m.buffers[v.buffer].data.size() || a.count * size > v.byteLength)
        return I::Error("indices run past their buffer");
    const unsigned char* p = m.buffers[v.buffer].data.data() + start;
    for (size_t i = 0; i < a.count; ++i) {
        // Must start at 0, since a 1 or 2 byte index fills only the low bytes: the bytes 44 and 1
        // give 44 + 256 = 300.
        uint32_t value = 0;
        std::memcpy(&value, p + i * size, size);  // little-endian, as glTF stores them
        if (value >= vertexCount) return I::Error("index " + std::to_string(value) + " past the vertices");
        out.push_back(value);
    }
    // AppendPrimitive takes the list three at a time, so an incomplete last triangle would make it
    // read past the end.
    if (out.size() % 3) return I::Error("a triangle list whose length is not a multiple of 3");
    return out;
}

// Adds one primitive to a mesh that may already hold others. `vertices` grows over all the calls
// for a mesh, and uv and colors, where used, must stay in step with it. An error can leave the
// mesh partly filled; ReadModel then gives up the whole file.
Status AppendPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, Mesh& mesh,
                       std::vector<Vec3>& vertices) {
    // A mode of -1 means the file named none, for which glTF's default is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        return Status::Error("only triangle lists are read");
    auto position = p.attributes.find("POSITION");
    if (position == p.attributes.end()) return Status::Error("a primitive without POSITION");
    auto xyz = ReadFloats(m, position->second, 3);
    if (!xyz) return xyz.status();
    // `first` is where this primitive's vertices begin. After a primitive of 4 vertices it is 4,
    // and local index 2 means vertex 6.
    const size_t count = xyz->size() / 3, first = vertices.size();
    // Negating x mirrors the model, which turns glTF's right-handed axes into left-handed ones.
    for (size_t i = 0; i < count; ++i)
        vertices.push_back({-(*xyz)[3 * i], (*xyz)[3 * i + 1], (*xyz)[3 * i + 2]});

    auto uv = p.attributes.find("TEXCOORD_0");
    if (uv != p.attributes.end()) {
        auto st = ReadFloats(m, uv->second, 2);
        if (!st || st->size() != count * 2) return Status::Error("TEXCOORD_0 does not match the vertices");
        // Earlier primitives may have had no texture coordinates. Filling up to `first` keeps each
        // entry at its vertex's index: after 4 such vertices the new ones start at uv[4].
        mesh.uv.resize(first);
        // glTF counts v down from the picture's top, the host up from its bottom.
        for (size_t i = 0; i < count; ++i) mesh.uv.push_back({(*st)[2 * i], 1 - (*st)[2 * i + 1]});
    }
    auto color = p.attributes.find("COLOR_0");
    if (color != p.attributes.end()) {
        const int n = tinygltf::GetNumComponentsInType(m.accessors.at(color->second).type);
        // Colours may have three or four components; with three, alpha is set to 1 below. Any
        // other type is asked for as four and refused by ReadFloats.
        auto rgba = ReadFloats(m, color->second, n == 3 ? 3 : 4);
        if (!rgba || rgba->size() != count * (n == 3 ? 3 : 4))
            return Status::Error("COLOR_0 does not match the vertices");
        mesh.colors.resize(first, Color{});
        for (size_t i = 0; i < count; ++i) {
            const float* c = rgba->data() + i * (n == 3 ? 3 : 4);
            mesh.colors.push_back({c[0], c[1], c[2], n == 3 ? 1.f : c[3]});
        }
    }
    auto indices = ReadIndices(m, p.indices, count);
    if (!indices) return indices.status();
    // Swapping the last two corners restores the facing that the mirroring reversed: with `first`
    // 4, the triangle 0, 1, 2 is stored as 4, 6, 5.
    for (size_t t = 0; t < indices->size(); t += 3)  // turned, since x was negated
        for (size_t k : {0, 2, 1}) mesh.triangles.push_back(int(first + (*indices)[t + k]));
    return Status::Ok();
}

// Null stands for every failure: a bad index, a depth other than 8 bits, a channel count other
// than 3 or 4, or a pixel buffer of the wrong size. ReadModel turns it into an error.
std::shared_ptr<Texture> PictureOf(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || textureIndex >= int(m.textures.size())) return nullptr;
    int source = m.textures[textureIndex].source;
    if (source < 0 || source >= int(m.images.size())) return nullptr;
    const tinygltf::Image& image = m.images[source];
    if (image.bits != 8 || (image.component != 3 && image.component != 4) || image.width <= 0 ||
        image.height <= 0 || image.image.size() != size_t(image.width) * image.height * image.component)
        return nullptr;
    RgbaImage rgba(image.width, image.height);
    // The source advances by its own channel count and the target by 4: in an RGB picture, pixel 1
    // is read from byte 3 and written at byte 4, with alpha 255.
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i)
        for (int c = 0; c < 4; ++c)
            rgba.pixels[i * 4 + c] = c < image.component ? image.image[i * image.component + c] : 255;
    return std::make_shared<RgbaTexture>(std::move(rgba));
}

}  // namespace

// Returns the materials first, then a mesh for each node that has one and is reached from the
// scene. It is all or nothing: an error drops the assets gathered so far.
Result<std::vector<std::shared_ptr<Asset>>> ReadModel(const std::string& name, const std::string& file) {
    if (!std::filesystem::exists(file)) return R::Error(file + ": missing");
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    // The ending alone picks the reader, and it must be lower case; a file with another ending is
    // read as JSON glTF.
    const bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, file)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, file);
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        // Line breaks become spaces because LoadContent reports each failure as a single line.
        for (char& c : error)
            if (c == '\n') c = ' ';
        return R::Error(file + ": not a readable glTF model (" + error + ")");
    }
    std::vector<std::shared_ptr<Asset>> assets;
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const tinygltf::Material& mat = model.materials[i];
        const auto& factor = mat.pbrMetallicRoughness.baseColorFactor;
        // The model name goes in front, so equal material names in two models do not clash. An
        // unnamed material uses its position: the third is "material2".
        auto material = std::make_shared<Material>(
            name + "/" + (mat.name.empty() ? "material" + std::to_string(i) : mat.name),
            Color{float(factor[0]), float(factor[1]), float(factor[2]), float(factor[3])});
        const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
        // Having no texture is fine and leaves mainTexture unset; a texture that is named but
        // cannot be read fails the model.
        if (texture >= 0) {
            material->mainTexture = PictureOf(model, texture);
            if (!material->mainTexture)
                return R::Error(file + ": material '" + mat.name + "' has an unreadable picture");
        }
        assets.push_back(material);
    }
    // Without a default scene the first one is used.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex >= int(model.scenes.size())) return R::Error(file + ": no scene");
    std::string problem;
    // Each node is visited at most once, so a cycle in the child lists cannot recurse for ever.
    std::vector<bool> seen(model.nodes.size(), false);
    // A std::function because the lambda calls itself. Once `problem` is set, the remaining calls
    // return at once, so the first problem is the one reported.
    std::function<void(int)> walk = [&](int n) {
        if (!problem.empty() || n < 0 || n >= int(model.nodes.size()) || seen[n]) return;
        seen[n] = true;
        const tinygltf::Node& node = model.nodes[n];
        if (node.mesh >= 0) {
            if (node.mesh >= int(model.meshes.size())) {
                problem = "node '" + node.name + "' names a missing mesh";
                return;
            }
            // Named after the node, not the mesh, and built anew for each node: two nodes that
            // share a mesh give two assets.
            auto mesh = std::make_shared<Mesh>(name + "/" +
                                               (node.name.empty() ? "node" + std::to_string(n) : node.name));
            std::vector<Vec3> vertices;
            for (const tinygltf::Primitive& p : model.meshes[node.mesh].primitives)
                if (Status s = AppendPrimitive(model, p, *mesh, vertices); !s) {
                    problem = "mesh of node '" + node.name + "': " + s.message();
                    return;
                }
            // Covers the primitives after the last one with coordinates or colours, which
            // AppendPrimitive did not fill. An empty list stays empty, meaning that no primitive
            // had any.
            if (!mesh->uv.empty()) mesh->uv.resize(vertices.size());
            if (!mesh->colors.empty()) mesh->colors.resize(vertices.size(), Color{});
            mesh->SetVertices(vertices);
            mesh->RecalculateBounds();
            assets.push_back(mesh);
        }
        for (int child : node.children) walk(child);
    };
    for (int root : model.scenes[sceneIndex].nodes) walk(root);
    if (!problem.empty()) return R::Error(file + ": " + problem);
    return assets;
}

}  // namespace kivo
