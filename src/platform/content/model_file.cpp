// glTF reading through tinygltf. Before tinygltf sees the bytes their JSON's nesting is checked (it parses
// recursively); it reads the files a model names only through the callbacks here, which keep to the model's
// folder and the content caps, and decodes pictures with the capped PNG reader. Accessors are located with
// checked arithmetic against their views and buffers, so a damaged file is an error, not a crash.
#include "platform/content/model_file.h"

#include <tiny_gltf.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/mesh.h"
#include "host/texture.h"
#include "platform/content/content_file.h"
#include "platform/content/picture_file.h"

namespace kivo {
namespace {

using R = Result<std::vector<std::shared_ptr<Asset>>>;

// ---- Files a model names ----

// What the file callbacks know: the model's folder, and why a name was refused (tinygltf's own message would
// only say "not found").
struct References {
    std::string folder;
    std::string refused;
};

// A name tinygltf joined onto the folder is read only when it stays inside: relative, no "." or ".."
// components, and no link that leads out.
bool Inside(References& refs, const std::string& path) {
    const std::string prefix = refs.folder + "/";
    std::string rest = path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : "";
    bool plain = !rest.empty() && rest.find('\\') == std::string::npos;
    for (size_t start = 0; plain && start <= rest.size();) {
        const size_t slash = std::min(rest.find('/', start), rest.size());
        const std::string part = rest.substr(start, slash - start);
        plain = !part.empty() && part != "." && part != "..";
        start = slash + 1;
    }
    // The first refusal is the one to report: tinygltf tries "./<name>" after "<folder>/<name>".
    if (!plain) {
        if (refs.refused.empty())
            refs.refused =
                "'" + (rest.empty() ? path : rest) + "' is not a plain name inside the model's folder";
        return false;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    char* base = ::realpath(refs.folder.c_str(), nullptr);
    const bool escapes = real && base && std::string(real).rfind(std::string(base) + "/", 0) != 0;
    std::free(real);
    std::free(base);
    if (escapes && refs.refused.empty()) refs.refused = "'" + rest + "' leads outside the model's folder";
    return !escapes;
}

bool FileExists(const std::string& path, void* user) {
    return Inside(*static_cast<References*>(user), path);
}

std::string ExpandFilePath(const std::string& path, void*) {
    return path;  // no ~ or variables: a content name is a name
}

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& refs = *static_cast<References*>(user);
    if (!Inside(refs, path)) return false;
    auto bytes = ReadContentFile(path, kMaxModelBytes);
    if (!bytes) {
        if (refs.refused.empty()) refs.refused = bytes.message();
        if (err) *err = bytes.message();
        return false;
    }
    *out = std::move(*bytes);
    return true;
}

bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are not written here";
    return false;
}

// Pictures through the capped PNG reader (tinygltf's own decoder takes any size a header declares).
// `user` is the model being read: tinygltf hands over a picture's buffer view without checking that the
// view lies inside its buffer, so that is checked here before a byte is read.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    const auto& model = *static_cast<const tinygltf::Model*>(user);
    if (image->bufferView >= 0) {
        const tinygltf::BufferView& v = model.bufferViews.at(size_t(image->bufferView));
        size_t end;
        if (__builtin_add_overflow(v.byteOffset, v.byteLength, &end) ||
            end > model.buffers.at(size_t(v.buffer)).data.size() || v.byteLength > size_t(INT_MAX)) {
            if (err) *err += "picture " + std::to_string(index) + ": its view runs past its buffer\n";
            return false;
        }
    }
    auto rgba = DecodeRgbaPng("picture " + std::to_string(index), Bytes(bytes, bytes + std::max(size, 0)));
    if (!rgba) {
        if (err) *err += rgba.message() + "\n";
        return false;
    }
    image->width = rgba->width;
    image->height = rgba->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(rgba->pixels);
    return true;
}

// The JSON of a .glb (its first chunk) or of a .gltf, for the nesting check.
std::string_view JsonOf(const Bytes& bytes, bool binary) {
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    if (!binary) return {text, bytes.size()};
    if (bytes.size() < 20) return {};
    std::uint32_t length;
    std::memcpy(&length, bytes.data() + 12, 4);  // little-endian, as glb stores it
    return {text + 20, std::min<size_t>(length, bytes.size() - 20)};
}

// ---- Accessors ----

// Where an accessor's elements are, every offset checked.
struct Elements {
    const unsigned char* first = nullptr;
    size_t stride = 0, count = 0;
    int componentType = 0, componentSize = 0, components = 0;
    bool normalized = false;
};

Result<Elements> Locate(const tinygltf::Model& m, int index) {
    using E = Result<Elements>;
    const std::string where = "accessor " + std::to_string(index);
    if (index < 0 || size_t(index) >= m.accessors.size()) return E::Error(where + " missing");
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.sparse.isSparse) return E::Error(where + " is sparse, which is not read");
    if (a.count > kMaxAccessorCount)
        return E::Error(where + " holds " + std::to_string(a.count) + " elements, at most " +
                        std::to_string(kMaxAccessorCount) + " are read");
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
        return E::Error(where + " has no buffer view");
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size())
        return E::Error(where + ": a view without a buffer");
    const std::vector<unsigned char>& buffer = m.buffers[v.buffer].data;
    Elements e;
    e.componentType = a.componentType;
    e.normalized = a.normalized;
    e.componentSize = tinygltf::GetComponentSizeInBytes(a.componentType);
    e.components = tinygltf::GetNumComponentsInType(a.type);
    if (e.componentSize <= 0 || e.components <= 0) return E::Error(where + " has an unknown type");
    const size_t element = size_t(e.componentSize) * size_t(e.components);
    e.stride = v.byteStride ? v.byteStride : element;
    e.count = a.count;
    if (e.stride < element) return E::Error(where + ": its stride is shorter than its elements");
    size_t viewEnd, last, end;
    if (__builtin_add_overflow(v.byteOffset, v.byteLength, &viewEnd) || viewEnd > buffer.size())
        return E::Error(where + ": its view runs past its buffer");
    // The last element must end inside the view.
    if (e.count > 0 && (__builtin_mul_overflow(e.stride, e.count - 1, &last) ||
                        __builtin_add_overflow(last, a.byteOffset, &last) ||
                        __builtin_add_overflow(last, element, &end) || end > v.byteLength))
        return E::Error(where + " runs past its buffer view");
    if (e.count > 0) e.first = buffer.data() + v.byteOffset + a.byteOffset;
    return e;
}

// One number of an accessor as a float. Integers are scaled as glTF's normalised integers when the
// accessor says so (or `normalised` asks it: colours are normalised whatever the flag says), and are their
// plain values otherwise, as quantized positions and texture coordinates store them.
std::optional<float> Number(const unsigned char* p, int componentType, bool normalised) {
    auto integer = [&]<typename T>(T, float largest) {
        T v;
        std::memcpy(&v, p, sizeof v);
        // A signed normalised integer reaches -1 at both of its two lowest values.
        return normalised ? std::max(float(v) / largest, -1.f) : float(v);
    };
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float value;
            std::memcpy(&value, p, 4);
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return integer(std::int8_t{}, 127.f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return integer(std::uint8_t{}, 255.f);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return integer(std::int16_t{}, 32767.f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return integer(std::uint16_t{}, 65535.f);
        default:
            return std::nullopt;
    }
}

// Reads an accessor of `minComponents` to `maxComponents` numbers per element as floats; `components`
// tells how many it has.
Result<std::vector<float>> ReadFloats(const tinygltf::Model& m, int index, int minComponents,
                                      int maxComponents, int* components = nullptr, bool normalised = false) {
    using F = Result<std::vector<float>>;
    auto e = Locate(m, index);
    if (!e) return e.status();
    if (e->components < minComponents || e->components > maxComponents)
        return F::Error("accessor " + std::to_string(index) + " has the wrong type");
    if (components) *components = e->components;
    std::vector<float> out;
    out.reserve(e->count * size_t(e->components));
    for (size_t i = 0; i < e->count; ++i)
        for (int c = 0; c < e->components; ++c) {
            const auto value = Number(e->first + i * e->stride + size_t(c) * e->componentSize,
                                      e->componentType, normalised || e->normalized);
            if (!value)
                return F::Error("accessor " + std::to_string(index) + " has an unsupported component type");
            out.push_back(*value);
        }
    return out;
}

Result<std::vector<uint32_t>> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount) {
    using I = Result<std::vector<uint32_t>>;
    std::vector<uint32_t> out;
    if (index < 0) {  // no index list: the vertices in order
        for (uint32_t i = 0; i < vertexCount; ++i) out.push_back(i);
    } else {
        auto e = Locate(m, index);
        if (!e) return I::Error("indices: " + e.message());
        if (e->components != 1 || (e->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                   e->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                   e->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
            return I::Error("indices of an unsupported type");
        out.reserve(e->count);
        for (size_t i = 0; i < e->count; ++i) {
            uint32_t value = 0;
            std::memcpy(&value, e->first + i * e->stride,
                        e->componentSize);  // little-endian, as glTF stores them
            if (value >= vertexCount)
                return I::Error("index " + std::to_string(value) + " past the vertices");
            out.push_back(value);
        }
    }
    if (out.size() % 3) return I::Error("a triangle list whose length is not a multiple of 3");
    return out;
}

// ---- Node transforms ----

// A node's placement in the model, glTF's way: column-major, applied to column vectors.
struct Transform {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double at(int row, int col) const { return m[size_t(col * 4 + row)]; }
    friend Transform operator*(const Transform& a, const Transform& b) {
        Transform out;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
                out.m[size_t(col * 4 + row)] = sum;
            }
        return out;
    }
    Vec3 Point(const float* p) const {
        double out[3];
        for (int r = 0; r < 3; ++r) out[r] = at(r, 0) * p[0] + at(r, 1) * p[1] + at(r, 2) * p[2] + at(r, 3);
        return {float(out[0]), float(out[1]), float(out[2])};
    }
    double Determinant() const {
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
               at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
               at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    }
    // A normal goes through the cofactors of the upper 3 x 3 (the inverse transpose times the determinant,
    // whose sign is kept so a mirroring keeps normals outside), then is made unit length.
    Vec3 Normal(const float* n) const {
        const double sign = Determinant() < 0 ? -1 : 1;
        double out[3];
        for (int r = 0; r < 3; ++r) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
            out[r] = 0;
            for (int c = 0; c < 3; ++c) {
                const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                out[r] += sign * (at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1)) * n[c];
            }
        }
        return Vec3{float(out[0]), float(out[1]), float(out[2])}.Normalized();
    }
};

// The node's own transform: its matrix, or translation, rotation (a unit quaternion x y z w) and scale
// (tinygltf reads the three only where there is no matrix).
Result<Transform> LocalTransform(const tinygltf::Node& node) {
    using T = Result<Transform>;
    Transform t;
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16)
            return T::Error("a matrix of " + std::to_string(node.matrix.size()) + " numbers, not 16");
        std::copy(node.matrix.begin(), node.matrix.end(), t.m.begin());
        return t;
    }
    if ((!node.translation.empty() && node.translation.size() != 3) ||
        (!node.rotation.empty() && node.rotation.size() != 4) ||
        (!node.scale.empty() && node.scale.size() != 3))
        return T::Error("a translation, rotation or scale of the wrong length");
    double x = 0, y = 0, z = 0, w = 1;
    if (!node.rotation.empty()) {
        x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        const double length = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(length > 0)) return T::Error("a rotation of length 0");
        x /= length, y /= length, z /= length, w /= length;
    }
    const double rotation[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                   {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                   {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    for (int col = 0; col < 3; ++col) {
        const double scale = node.scale.empty() ? 1 : node.scale[size_t(col)];
        for (int row = 0; row < 3; ++row) t.m[size_t(col * 4 + row)] = rotation[row][col] * scale;
    }
    for (int row = 0; row < 3 && !node.translation.empty(); ++row)
        t.m[size_t(12 + row)] = node.translation[size_t(row)];
    return t;
}

// ---- Meshes and materials ----

// `budget` is what is left of kMaxModelVertices for the vertices and indices of the whole model; `place` is
// the node's transform in the model. `normals` is cleared for good once a primitive has none.
Status AppendPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Transform& place,
                       Mesh& mesh, std::vector<Vec3>& vertices, std::optional<std::vector<Vec3>>& normals,
                       size_t& budget) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        return Status::Error("only triangle lists are read");
    if (p.material < -1 || p.material >= int(m.materials.size()))
        return Status::Error("material " + std::to_string(p.material) + " missing");
    auto position = p.attributes.find("POSITION");
    if (position == p.attributes.end()) return Status::Error("a primitive without POSITION");
    auto xyz = ReadFloats(m, position->second, 3, 3);
    if (!xyz) return xyz.status();
    const size_t count = xyz->size() / 3, first = vertices.size();
    if (count > budget) return Status::Error("more than " + std::to_string(kMaxModelVertices) + " vertices");
    budget -= count;
    for (size_t i = 0; i < count; ++i) {
        const Vec3 v = place.Point(xyz->data() + 3 * i);
        vertices.push_back({-v.x, v.y, v.z});
    }
    auto normal = p.attributes.find("NORMAL");
    if (normal == p.attributes.end()) {
        normals.reset();
    } else if (normals) {
        auto n = ReadFloats(m, normal->second, 3, 3);
        if (!n) return Status::Error("NORMAL: " + n.message());
        if (n->size() != count * 3) return Status::Error("NORMAL does not match the vertices");
        for (size_t i = 0; i < count; ++i) {
            const Vec3 v = place.Normal(n->data() + 3 * i);
            normals->push_back({-v.x, v.y, v.z});
        }
    }

    auto uv = p.attributes.find("TEXCOORD_0");
    if (uv != p.attributes.end()) {
        auto st = ReadFloats(m, uv->second, 2, 2);
        if (!st) return Status::Error("TEXCOORD_0: " + st.message());
        if (st->size() != count * 2) return Status::Error("TEXCOORD_0 does not match the vertices");
        mesh.uv.resize(first);
        // glTF counts v down from the picture's top, the host up from its bottom.
        for (size_t i = 0; i < count; ++i) mesh.uv.push_back({(*st)[2 * i], 1 - (*st)[2 * i + 1]});
    }
    auto color = p.attributes.find("COLOR_0");
    if (color != p.attributes.end()) {
        int n = 0;
        auto rgba = ReadFloats(m, color->second, 3, 4, &n, true);
        if (!rgba) return Status::Error("COLOR_0: " + rgba.message());
        if (rgba->size() != count * size_t(n)) return Status::Error("COLOR_0 does not match the vertices");
        mesh.colors.resize(first, Color{});
        for (size_t i = 0; i < count; ++i) {
            const float* c = rgba->data() + i * n;
            mesh.colors.push_back({c[0], c[1], c[2], n == 3 ? 1.f : c[3]});
        }
    }
    auto indices = ReadIndices(m, p.indices, count);
    if (!indices) return indices.status();
    if (indices->size() > budget)
        return Status::Error("more than " + std::to_string(kMaxModelVertices) + " indices");
    budget -= indices->size();
    // Turned, since x was negated, unless the node mirrors them too (glTF winds them by the transform's
    // determinant).
    const std::array<size_t, 3> order =
        place.Determinant() < 0 ? std::array<size_t, 3>{0, 1, 2} : std::array<size_t, 3>{0, 2, 1};
    for (size_t t = 0; t < indices->size(); t += 3)
        for (size_t k : order) mesh.triangles.push_back(int(first + (*indices)[t + k]));
    return Status::Ok();
}

std::shared_ptr<Texture> PictureOf(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || textureIndex >= int(m.textures.size())) return nullptr;
    int source = m.textures[textureIndex].source;
    if (source < 0 || source >= int(m.images.size())) return nullptr;
    const tinygltf::Image& image = m.images[source];
    if (image.bits != 8 || (image.component != 3 && image.component != 4) || image.width <= 0 ||
        image.height <= 0 ||
        image.image.size() != size_t(image.width) * size_t(image.height) * size_t(image.component))
        return nullptr;
    RgbaImage rgba(image.width, image.height);
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i)
        for (int c = 0; c < 4; ++c)
            rgba.pixels[i * 4 + c] = c < image.component ? image.image[i * image.component + c] : 255;
    return std::make_shared<RgbaTexture>(std::move(rgba));
}

std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Extensions a model may require: quantized attributes are read as any other.
bool Understood(const std::string& extension) {
    return extension == "KHR_mesh_quantization";
}

R Build(const std::string& name, const tinygltf::Model& model) {
    for (const std::string& extension : model.extensionsRequired)
        if (!Understood(extension)) return R::Error("it requires " + extension + ", which is not read");
    std::vector<std::shared_ptr<Asset>> assets;
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const tinygltf::Material& mat = model.materials[i];
        const auto& factor = mat.pbrMetallicRoughness.baseColorFactor;
        if (factor.size() != 4) return R::Error("material '" + mat.name + "' has no RGBA base colour");
        auto material = std::make_shared<Material>(
            name + "/" + (mat.name.empty() ? "material" + std::to_string(i) : mat.name),
            Color{float(factor[0]), float(factor[1]), float(factor[2]), float(factor[3])});
        const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0) {
            material->mainTexture = PictureOf(model, texture);
            if (!material->mainTexture)
                return R::Error("material '" + mat.name + "' has an unreadable picture");
        }
        assets.push_back(material);
    }
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex >= int(model.scenes.size())) return R::Error("no scene");
    // Depth first, children in order, with a stack of its own: a chain of many nodes is no deep recursion.
    struct Visit {
        int node, parent;
        Transform parentPlace;
    };
    std::vector<Visit> stack;
    const auto& roots = model.scenes[sceneIndex].nodes;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1, {}});
    std::vector<bool> seen(model.nodes.size(), false);
    size_t budget = kMaxModelVertices, meshNodes = 0;
    auto nodeName = [&](int n) {
        return "node '" + (model.nodes[n].name.empty() ? std::to_string(n) : model.nodes[n].name) + "'";
    };
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const int n = visit.node;
        if (n < 0 || size_t(n) >= model.nodes.size())
            return R::Error((visit.parent < 0 ? std::string("the scene") : nodeName(visit.parent)) +
                            " names node " + std::to_string(n) + ", which is missing");
        if (seen[n]) return R::Error(nodeName(n) + " is reached twice (a cycle or a shared child)");
        seen[n] = true;
        const tinygltf::Node& node = model.nodes[n];
        auto local = LocalTransform(node);
        if (!local) return R::Error(nodeName(n) + " has " + local.message());
        const Transform place = visit.parentPlace * *local;
        if (node.mesh >= 0) {
            if (node.mesh >= int(model.meshes.size())) return R::Error(nodeName(n) + " names a missing mesh");
            if (++meshNodes > kMaxMeshNodes)
                return R::Error("more than " + std::to_string(kMaxMeshNodes) + " nodes with a mesh");
            auto mesh = std::make_shared<Mesh>(name + "/" +
                                               (node.name.empty() ? "node" + std::to_string(n) : node.name));
            std::vector<Vec3> vertices;
            std::optional<std::vector<Vec3>> normals(std::in_place);
            for (const tinygltf::Primitive& p : model.meshes[node.mesh].primitives)
                if (Status s = AppendPrimitive(model, p, place, *mesh, vertices, normals, budget); !s)
                    return R::Error("mesh of " + nodeName(n) + ": " + s.message());
            if (normals) mesh->normals = std::move(*normals);
            if (!mesh->uv.empty()) mesh->uv.resize(vertices.size());
            if (!mesh->colors.empty()) mesh->colors.resize(vertices.size(), Color{});
            mesh->SetVertices(vertices);
            mesh->RecalculateBounds();
            assets.push_back(mesh);
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            stack.push_back({*it, n, place});
    }
    return assets;
}

}  // namespace

Result<std::vector<std::shared_ptr<Asset>>> ReadModel(const std::string& name, const std::string& file) {
    auto bytes = ReadContentFile(file, kMaxModelBytes);
    if (!bytes) return bytes.status();
    return DecodeModel(name, file, *bytes);
}

Result<std::vector<std::shared_ptr<Asset>>> DecodeModel(const std::string& name, const std::string& file,
                                                        const Bytes& bytes) {
    const bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
    if (Status depth = CheckJsonDepth(JsonOf(bytes, binary)); !depth)
        return R::Error(file + ": not a readable glTF model (its JSON is " + depth.message() + ")");
    if (bytes.size() > UINT_MAX) return R::Error(file + ": too large");
    try {
        const size_t slash = file.rfind('/');
        References refs{slash == std::string::npos ? "." : file.substr(0, slash), ""};
        tinygltf::Model model;
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks({FileExists, ExpandFilePath, ReadWholeFile, WriteWholeFile, &refs});
        loader.SetImageLoader(LoadImage, &model);
        std::string error, warning;
        const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                                             unsigned(bytes.size()), refs.folder)
                               : loader.LoadASCIIFromString(&model, &error, &warning,
                                                            reinterpret_cast<const char*>(bytes.data()),
                                                            unsigned(bytes.size()), refs.folder);
        // A refused name fails the model even where tinygltf goes on without the file (an unused picture).
        if (!ok || !refs.refused.empty())
            return R::Error(file + ": not a readable glTF model (" +
                            OneLine(refs.refused.empty() ? error : refs.refused) + ")");
        auto assets = Build(name, model);
        if (!assets) return R::Error(file + ": " + assets.message());
        return assets;
    } catch (const std::exception& e) {
        return R::Error(file + ": not a readable glTF model (" + e.what() + ")");
    }
}

}  // namespace kivo
