// Reads a glTF 2.0 model (.glb or .gltf) of the content folder into meshes and materials.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/assets.h"
#include "host/result.h"

namespace kivo {

// Every node of the default scene that carries a mesh gives one Mesh named "<model>/<node name>" (its
// primitives merged, in the node's own frame); every material gives a Material named "<model>/<material
// name>", with its base colour and its base-colour picture. glTF is right-handed with +Z in front; the
// host is left-handed, so x is negated and triangles are turned to keep their winding, the way models
// face +Z as the screens expect.
Result<std::vector<std::shared_ptr<Asset>>> ReadModel(const std::string& name, const std::string& file);

}  // namespace kivo
