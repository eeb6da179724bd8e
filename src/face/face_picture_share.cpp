// Taking the face tracker's preview-start handler for several face components.
#include "face/face_picture_share.h"

#include "face/face_tracking_surface.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/face_tracker.h"

namespace kivo {

void FacePictureShare::Start() {
    FaceTracker* tracker = services().faceTracker;
    if (!tracker) return;  // each face component has said so already
    for (const Ref<Node>& n : surfaces)
        if (!n || !n->GetComponent<FaceTrackingSurface>())
            Debug::LogWarning("FacePictureShare on '" + node().Path() +
                              "': a listed node has no face component");
    // A handler left behind by a destroyed screen is never called.
    tracker->SetPreviewStartHandler(
        [self = Ref<FacePictureShare>(this)](const std::shared_ptr<Texture>& preview, int rotate) {
            if (FacePictureShare* share = self.get()) share->Hand(preview, rotate);
        });
}

void FacePictureShare::Hand(const std::shared_ptr<Texture>& preview, int rotate) {
    for (const Ref<Node>& n : surfaces)
        if (Node* surface = n.get(); surface && surface->activeInHierarchy())
            if (auto* face = surface->GetComponent<FaceTrackingSurface>())
                face->initCameraTexture(preview, rotate);
}

}  // namespace kivo
