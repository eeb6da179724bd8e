// The head-anchored model's set-up, calibration and per-frame posing. The per-frame path allocates
// nothing: every buffer handed to the tracker is a member made with the component.
#include "face/head_anchored_model.h"

#include <cstdint>

#include "host/scene.h"
#include "host/services/screen.h"
#include "host/texture.h"

namespace kivo {

void HeadAnchoredModel::Start() {
    if (Node* anchor = _anchor3d.get(); anchor && anchor->GetChild(0)) {
        _helmet = anchor->GetChild(0);
        _original_scale = _helmet->localScale;
    }
    if (marker && _anchor2d) {
        for (int i = 0; i < kLandmarkCount; ++i) {
            Node* dot = scene().Instantiate(*marker, _anchor2d.get());
            dot->localScale = {kMarkerScale, kMarkerScale, kMarkerScale};
            dot->SetActive(drawMarkers);
            _marker2d.push_back(dot);
        }
    }
    StartTracker();
    scene().targetFrameRate = kTargetFrameRate;
}

void HeadAnchoredModel::initCameraTexture(const std::shared_ptr<Texture>& preview, int rotate) {
    const int w = preview->width(), h = preview->height();
    PresentPicture(preview, rotate);

    intrinsic_camera_matrix[0] = _focal_length;
    intrinsic_camera_matrix[4] = _focal_length;
    intrinsic_camera_matrix[2] = float(w / 2);
    intrinsic_camera_matrix[5] = float(h / 2);
    if (FaceTracker* t = tracker()) t->Calibrate(intrinsic_camera_matrix, float(w), float(h), _fovx, _fovy);

    float fieldOfView = _fovx;
    Rect viewport{0, 0, 1, 1};
    if (landscape()) {
        // The model camera keeps the picture's shape inside the wider screen.
        const Screen& screen = *services().screen;
        const float r = float(std::int64_t(screen.height()) * w) / float(std::int64_t(screen.width()) * h);
        viewport = {(1 - r) * 0.5f, 0, r, 1};
        fieldOfView = _fovy;
    }
    if (Camera* camera = ARCamera.get()) {
        camera->rect = viewport;
        camera->fieldOfView = fieldOfView;
    }
    adjustMatrix = Mat4::RotationZ(float(rotate));
    initDone = true;
}

void HeadAnchoredModel::SearchingForFace() {
    faceDetected_ = false;
    SetActiveIfPresent(FrameScan.get(), true);
    if (FaceARManager* items = faceARManager.get()) SetActiveIfPresent(items->FaceARTerpilih.get(), false);
}

void HeadAnchoredModel::FaceFound() {
    faceDetected_ = true;
    SetActiveIfPresent(FrameScan.get(), false);
    if (FaceARManager* items = faceARManager.get()) {
        items->CloseFaceAR();
        SetActiveIfPresent(items->FaceARTerpilih.get(), true);
    }
}

void HeadAnchoredModel::Update() {
    FaceTracker* t = tracker();
    if (!initDone || !t) return;
    if (t->GetTrackPoints(_trackPoints) < 1) {
        SearchingForFace();
        return;
    }
    if (!faceDetected_) FaceFound();

    const bool haveDots = _marker2d.size() == std::size_t(kLandmarkCount);
    if (haveDots)
        for (std::size_t i = 0; i < _marker2d.size(); ++i)
            if (Node* dot = _marker2d[i].get())
                dot->localPosition = {_trackPoints[2 * i], _trackPoints[2 * i + 1], 0};

    t->GetHeadPose(_mtx, intrinsic_camera_matrix);
    transformationM = Mat4::FromColumns(_mtx.data());
    ARM = adjustMatrix * transformationM;

    Node* mouthA = haveDots ? _marker2d[kMouthDotA].get() : nullptr;
    Node* mouthB = haveDots ? _marker2d[kMouthDotB].get() : nullptr;
    if (FaceARManager* items = faceARManager.get(); items && mouthA && mouthB)
        items->mulutTerbuka((mouthA->position() - mouthB->position()).Length() > kMouthOpenDistance);

    if (Node* anchor = _anchor3d.get()) SetLocalFromMatrix(*anchor, ARM);

    t->GetFaceScale(_scaleX, _scaleY, _scaleZ);
    if (Node* helmet = _helmet.get())
        helmet->localScale = {_scaleX * _original_scale.x, _scaleY * _original_scale.y,
                              _scaleZ * _original_scale.z};
}

}  // namespace kivo
