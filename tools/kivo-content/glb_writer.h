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

// One scene with root as its only top node. Meshes with texture coordinates use the picture (PNG bytes,
// embedded in the file) through a double-sided, alpha-masked material; the others draw their vertex
// colours through a plain material.
Status WriteGlb(const std::filesystem::path& file, const ModelNode& root,
                const std::vector<unsigned char>* picturePng = nullptr);

}  // namespace kivo::content
