// The mesh holder's own copy of its mesh.
#include "host/mesh_holder.h"

namespace kivo {

std::shared_ptr<Mesh> MeshHolder::mesh() {
    if (!own_ && sharedMesh) own_ = std::make_shared<Mesh>(*sharedMesh);
    return own_;
}

void MeshHolder::SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = mesh;
    own_ = std::move(mesh);
}

}  // namespace kivo
