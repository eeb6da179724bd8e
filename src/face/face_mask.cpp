// The face mask's set-up and per-frame following. The per-frame path allocates nothing: the landmark
// buffer and the vertex copy are made once and rewritten in place.
#include "face/face_mask.h"

#include <algorithm>
#include <cmath>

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

float FaceMask::FrontLight(std::span<const float, 2 * kLandmarkCount> points) {
    // The nose tip's offset from the middle of the jaw's two ends, in half jaw widths, is the sine of the
    // head's turn: a light from the camera falls on the paint as the cosine of it.
    const float left = points[2 * kJawLeft], right = points[2 * kJawRight];
    const float half = std::fabs(right - left) / 2;
    if (half <= 0) return 1;
    const float turn = std::clamp((points[2 * kNoseTip] - (left + right) / 2) / half, -1.f, 1.f);
    return kShade + (1 - kShade) * std::sqrt(1 - turn * turn);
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
    if (auto* renderer = mask->GetComponent<MeshRenderer>()) {
        const float light = FrontLight(_trackPoints);
        Color& tint = renderer->material().color;
        tint = {light, light, light, tint.a};
    }
    mask->SetActive(true);
}

}  // namespace kivo
