// glTF 2.0 scene building: one buffer, one buffer view per attribute, a node tree and two materials.
#include "glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "canvas.h"

namespace kivo::content {
namespace {

// Builds a glTF document in memory and serialises it as a .glb. WriteGlb adds the pictures first,
// then walks the node tree, wraps its root in a scene and writes the result. Vertex data, indices
// and images are packed into buffer 0 through AddView, and glTF objects refer to one another by
// position in the model's arrays. The order of calls matters: the plain material takes slot 0 and
// the first picture slot 1, and a mesh picks its material from those present when it is added.
class GltfBuilder {
  public:
    GltfBuilder() {
        model_.asset.version = "2.0";
        model_.asset.generator = "kivo-content";
        model_.buffers.emplace_back();
        tinygltf::Material plain;
        plain.name = "VertexColour";
        plain.pbrMetallicRoughness.metallicFactor = 0;
        plain.pbrMetallicRoughness.roughnessFactor = 0.8;
        model_.materials.push_back(plain);
    }

    // A textured material of that name showing the picture; the first one is what textured meshes use.
    void AddPicture(const std::string& name, const std::vector<unsigned char>& png) {
        tinygltf::Image image;
        image.name = name;
        image.mimeType = "image/png";
        // Target -1 leaves the view's target unset, because image bytes are neither vertex nor
        // index data.
        image.bufferView = AddView(png.data(), png.size(), -1);
        model_.images.push_back(image);
        tinygltf::Texture texture;
        texture.source = int(model_.images.size()) - 1;
        model_.textures.push_back(texture);
        tinygltf::Material textured;
        textured.name = name;
        textured.pbrMetallicRoughness.baseColorTexture.index = int(model_.textures.size()) - 1;
        textured.pbrMetallicRoughness.metallicFactor = 0;
        textured.pbrMetallicRoughness.roughnessFactor = 0.9;
        // With no cutoff set, glTF's default of 0.5 applies: a texel is either drawn or dropped,
        // so nothing has to be sorted for blending.
        textured.alphaMode = "MASK";
        textured.doubleSided = true;
        model_.materials.push_back(textured);
    }

    // Children are stored before their parent, since the parent needs their indices; the root
    // therefore ends up last, and its index is what Finish takes.
    int AddNode(const ModelNode& node) {
        tinygltf::Node out;
        out.name = node.name;
        if (node.translation.x != 0 || node.translation.y != 0 || node.translation.z != 0)
            out.translation = {node.translation.x, node.translation.y, node.translation.z};
        if (node.mesh) out.mesh = AddMesh(node.name, *node.mesh);
        for (const ModelNode& child : node.children) out.children.push_back(AddNode(child));
        model_.nodes.push_back(out);
        return int(model_.nodes.size()) - 1;
    }

    // The reference points into the builder, so it is valid only as long as the builder lives.
    tinygltf::Model& Finish(int root) {
        tinygltf::Scene scene;
        scene.nodes = {root};
        model_.scenes.push_back(scene);
        model_.defaultScene = 0;
        return model_;
    }

  private:
    // Pads the buffer to a multiple of four first, as glTF wants float and 32-bit index data
    // aligned. After a 10-byte image the next view starts at offset 12, while the image's own
    // length stays 10.
    int AddView(const void* data, size_t size, int target) {
        std::vector<unsigned char>& bytes = model_.buffers[0].data;
        while (bytes.size() % 4) bytes.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = size;
        if (target >= 0) view.target = target;
        const unsigned char* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        model_.bufferViews.push_back(view);
        return int(model_.bufferViews.size()) - 1;
    }

    int AddAccessor(const std::vector<float>& values, int components, int type, bool bounds) {
        tinygltf::Accessor a;
        a.bufferView = AddView(values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = values.size() / components;
        a.type = type;
        if (bounds) {
            // Starting values beyond the expected coordinates, so the first value on each axis
            // replaces both; i % components picks the axis.
            a.minValues.assign(components, 1e30);
            a.maxValues.assign(components, -1e30);
            for (size_t i = 0; i < values.size(); ++i) {
                a.minValues[i % components] = std::min(a.minValues[i % components], double(values[i]));
                a.maxValues[i % components] = std::max(a.maxValues[i % components], double(values[i]));
            }
        }
        model_.accessors.push_back(a);
        return int(model_.accessors.size()) - 1;
    }

    int AddMesh(const std::string& name, const MeshData& data) {
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        // Only positions ask for bounds, because glTF requires min and max on that attribute.
        p.attributes["POSITION"] = AddAccessor(data.positions, 3, TINYGLTF_TYPE_VEC3, true);
        p.attributes["NORMAL"] = AddAccessor(data.normals, 3, TINYGLTF_TYPE_VEC3, false);
        p.attributes["COLOR_0"] = AddAccessor(data.colors, 4, TINYGLTF_TYPE_VEC4, false);
        const bool textured = !data.uvs.empty();
        if (textured) p.attributes["TEXCOORD_0"] = AddAccessor(data.uvs, 2, TINYGLTF_TYPE_VEC2, false);
        tinygltf::Accessor indices;
        indices.bufferView = AddView(data.indices.data(), data.indices.size() * sizeof(uint32_t),
                                     TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        indices.count = data.indices.size();
        indices.type = TINYGLTF_TYPE_SCALAR;
        model_.accessors.push_back(indices);
        p.indices = int(model_.accessors.size()) - 1;
        // Texture coordinates without a picture fall back to the plain material, since slot 1 does
        // not exist then.
        p.material = textured && model_.materials.size() > 1 ? 1 : 0;
        tinygltf::Mesh mesh;
        mesh.name = name;
        mesh.primitives.push_back(p);
        model_.meshes.push_back(mesh);
        return int(model_.meshes.size()) - 1;
    }

    tinygltf::Model model_;
};

}  // namespace

Status WriteGlb(const std::filesystem::path& file, const ModelNode& root,
                const std::vector<unsigned char>* picturePng, const std::vector<NamedPicture>& morePictures) {
    GltfBuilder builder;
    if (picturePng) builder.AddPicture("Picture", *picturePng);
    for (const NamedPicture& picture : morePictures) builder.AddPicture(picture.name, picture.png);
    tinygltf::Model& model = builder.Finish(builder.AddNode(root));
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The flags turn pretty-printing off and binary output on. Writing to memory first means a
    // tinygltf failure returns before the target file is touched.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true))
        return Status::Error(file.string() + ": glTF writing failed");
    const std::string bytes = out.str();
    return WriteFile(file, bytes.data(), bytes.size());
}

}  // namespace kivo::content
