// Reads a glTF 2.0 model (.glb or .gltf) of the content folder into meshes and materials.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/assets.h"
#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo {

// Caps of a model, checked before the memory is taken. The generated models hold at most 3 mesh nodes and
// 5744 triangles; a figure or a face item of an artist's is a few parts of some ten thousand triangles.
inline constexpr std::size_t kMaxAccessorCount = std::size_t(1) << 22;  // elements of one accessor
inline constexpr std::size_t kMaxModelVertices = std::size_t(1) << 22;  // vertices and indices, all meshes
inline constexpr std::size_t kMaxMeshNodes = 256;  // nodes with a mesh: each builds its own named Mesh

// Every node of the default scene that carries a mesh gives one Mesh named "<model>/<node name>" (its
// primitives merged, placed in the model's frame by the node's transform and its parents', normals too);
// every material gives a Material named "<model>/<material name>", with its base colour and its
// base-colour picture. Attributes may be quantized (KHR_mesh_quantization): integers, normalised or not,
// as the accessor says; a model requiring any other extension is refused. glTF is right-handed with +Z in
// front; the host is left-handed, so x is negated and triangles are turned to keep their winding, the way
// models face +Z as the screens expect.
//
// The file and every buffer and picture it names are read as regular files within the caps of
// content_file.h; names (uri) must be plain relative paths inside the model's folder (or data: URIs), and
// out-of-range indices, node cycles and accessors reaching past their buffers are errors.
Result<std::vector<std::shared_ptr<Asset>>> ReadModel(const std::string& name, const std::string& file);
// The same from bytes already read; `file` names them in the errors and its folder holds what they name.
Result<std::vector<std::shared_ptr<Asset>>> DecodeModel(const std::string& name, const std::string& file,
                                                        const Bytes& bytes);

}  // namespace kivo
