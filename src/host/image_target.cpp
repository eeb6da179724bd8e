// Showing and hiding a marker's content.
#include "host/image_target.h"

#include "host/collider.h"
#include "host/node.h"
#include "host/renderer.h"

namespace kivo {

// No earlier state is remembered: showing also switches on a renderer or collider that the layout
// had set to disabled.
void ImageTarget::SetContentEnabled(bool enabled) {
    for (Renderer* r : node().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(enabled);
    for (Collider* c : node().GetComponentsInChildren<Collider>(true)) c->SetEnabled(enabled);
}

void ImageTarget::HideContent() {
    SetContentEnabled(false);
}

void ImageTarget::ShowAt(const Trackable& item) {
    SetContentEnabled(true);
    // The pose, measured in the camera's frame, is used unchanged as the world position.
    node().SetPosition(item.pose.Translation());
    node().SetRotation(item.pose.Rotation());
}

}  // namespace kivo
