// The renderer's own copy of its material.
#include "host/mesh_renderer.h"

#include "host/node.h"

namespace kivo {

Material& MeshRenderer::material() {
    if (!own_)
        own_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                              : std::make_shared<Material>(node().name + " material");
    return *own_;
}

}  // namespace kivo
