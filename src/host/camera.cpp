// Finding the main camera.
#include "host/camera.h"

#include "host/scene.h"

namespace kivo {

Camera* Camera::Main(const Scene& scene) {
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled() && c->node().tag == kMainCameraTag) return c;
    return nullptr;
}

}  // namespace kivo
