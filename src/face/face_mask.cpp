// The face mask's set-up and per-frame following. The per-frame path allocates nothing: the landmark
// buffer and the vertex copy are made once and rewritten in place.
#include "face/face_mask.h"

#include "host/assets.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/services.h"

namespace kivo {

void FaceMask::Start() {
    StartTracker();
    createMesh();
    scene().targetFrameRate = kTargetFrameRate;
}

void FaceMask::createMesh() {
    _trackPoints.fill(0);
    Node* mask = faceMask.get();
    MeshHolder* holder = mask ? mask->GetComponent<MeshHolder>() : nullptr;
    if (!holder) {
        Debug::LogError("FaceMask on '" + node().Path() +
                        "': field 'faceMask' needs a node with a MeshHolder");
        return;
    }
    // Hidden until the first tracked face has bent it.
    mask->SetActive(false);
    _mesh = holder->mesh();
    if (!_mesh) {
        _mesh = std::make_shared<Mesh>(mask->name);
        holder->SetMesh(_mesh);
    }
    if (auto* renderer = mask->GetComponent<MeshRenderer>()) layoutPaint_ = renderer->material().mainTexture;
    _vertices = _mesh->vertices();
    if (_vertices.size() < std::size_t(kLandmarkCount)) {
        Debug::LogError("FaceMask on '" + node().Path() + "': the mask mesh of '" + mask->Path() + "' has " +
                        std::to_string(_vertices.size()) + " vertices, needs at least " +
                        std::to_string(kLandmarkCount) + " (one per landmark); the mask stays hidden");
        return;
    }
    meshUsable_ = true;
}

void FaceMask::WearChosenPaint(Node& mask) {
    const Node* chosen = faceARManager ? faceARManager->FaceARTerpilih.get() : nullptr;
    const std::string item = chosen ? chosen->name : std::string();
    if (paintWorn_ == item) return;
    paintWorn_ = item;
    auto* renderer = mask.GetComponent<MeshRenderer>();
    if (!renderer) return;
    std::shared_ptr<Texture> paint = layoutPaint_;
    if (!item.empty()) {
        const Assets* assets = services().assets;
        auto material = assets ? assets->Find<Material>("FaceMask/" + item) : nullptr;
        if (material && material->mainTexture)
            paint = material->mainTexture;
        else
            Debug::LogError("FaceMask on '" + node().Path() + "': no mask paint 'FaceMask/" + item +
                            "' for the chosen tattoo; the mask keeps its own");
    }
    renderer->material().mainTexture = std::move(paint);
}

void FaceMask::initCameraTexture(const std::shared_ptr<Texture>& preview, int rotate) {
    PresentPicture(preview, rotate);
    initDone = true;
}

void FaceMask::Update() {
    Node* mask = faceMask.get();
    FaceTracker* t = tracker();
    if (!initDone || !meshUsable_ || !mask || !t) return;
    KeepFitted();
    if (t->GetTrackPoints(_trackPoints) < 1) {
        mask->SetActive(false);
        return;
    }
    // Landmark pixels go into the mesh unchanged: the mask shares the picture frame with the surface.
    for (std::size_t i = 0; i < std::size_t(kLandmarkCount); ++i)
        _vertices[i] = {_trackPoints[2 * i], _trackPoints[2 * i + 1], 0};
    _mesh->MarkDynamic();
    _mesh->SetVertices(_vertices);
    _mesh->RecalculateBounds();
    WearChosenPaint(*mask);
    mask->SetActive(true);
}

}  // namespace kivo
