// Writes generated models as binary glTF 2.0 (.glb) through tinygltf.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/result.h"
#include "mesh_builder.h"

namespace kivo::content {

struct ModelNode {
    std::string name;
    std::optional<MeshData> mesh;
    Vec3 translation;
    std::vector<ModelNode> children;
};

struct NamedPicture {
    std::string name;
    std::vector<unsigned char> png;
};

// One scene with root as its only top node. Meshes with texture coordinates use the picture (PNG bytes,
// embedded in the file) through a double-sided, alpha-masked material named "Picture"; the others draw
// their vertex colours through a plain material. Each of `morePictures` becomes one more such material, of
// its own name, that a program can put on the mesh in place of the first.
Status WriteGlb(const std::filesystem::path& file, const ModelNode& root,
                const std::vector<unsigned char>* picturePng = nullptr,
                const std::vector<NamedPicture>& morePictures = {});

}  // namespace kivo::content
