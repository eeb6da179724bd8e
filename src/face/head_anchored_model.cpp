// The head-anchored model's set-up, calibration and per-frame posing. The per-frame path allocates
// nothing: every buffer handed to the tracker is a member made with the component.
#include "face/head_anchored_model.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "host/scene.h"
#include "host/services/screen.h"
#include "host/texture.h"

namespace kivo {

// The model and the dots are set up before StartTracker, because from its launch on
// initCameraTexture can be called with a picture.
void HeadAnchoredModel::Start() {
    if (Node* anchor = _anchor3d.get(); anchor && anchor->GetChild(0)) {
        _helmet = anchor->GetChild(0);
        // The layout's scale is kept because Update overwrites localScale on each tracked frame
        // and needs the unscaled value to multiply.
        _original_scale = _helmet->localScale;
    }
    if (marker && _anchor2d) {
        // Dots are made even when drawMarkers is false: they are then inactive and not drawn, but
        // Update still measures the mouth and the eyes between their positions.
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
    // The optical centre is taken as the middle of the picture in whole pixels: 640 x 480 gives
    // 320 and 240, and an odd width of 641 also gives 320.
    intrinsic_camera_matrix[2] = float(w / 2);
    intrinsic_camera_matrix[5] = float(h / 2);
    if (FaceTracker* t = tracker()) t->Calibrate(intrinsic_camera_matrix, float(w), float(h), _fovx, _fovy);

    // PresentPicture has already fitted once, but with the fields of view from before this
    // calibration; fitting again gives the model camera the new ones.
    FitToScreen();
    adjustMatrix = Mat4::RotationZ(float(rotate));
    initDone = true;
}

float HeadAnchoredModel::FitToScreen() {
    const float halfHeight = FaceTrackingSurface::FitToScreen();
    // The model camera sees what the main camera shows: the whole screen, over the part of the picture
    // that is in view, so its vertical field of view is the calibrated one narrowed to that part.
    const float uprightFieldOfView = QuarterTurned() ? _fovx : _fovy;
    const float uprightHalf = UprightHalfExtent();
    float fieldOfView = uprightFieldOfView;
    // Without a picture extent there is nothing to divide by, so the calibrated angle stays whole.
    if (uprightHalf > 0) {
        constexpr float kRadians = std::numbers::pi_v<float> / 180;
        // Extents in the picture grow with the tangent of the half angle, not with the angle
        // itself. With 60 degrees calibrated and half the picture's height in view, tan 30 = 0.577
        // becomes 0.289, which gives about 32 degrees and not 30.
        fieldOfView =
            2 * std::atan(std::tan(uprightFieldOfView * kRadians / 2) * halfHeight / uprightHalf) / kRadians;
    }
    if (Camera* camera = ARCamera.get()) {
        camera->rect = Rect{0, 0, 1, 1};
        camera->fieldOfView = fieldOfView;
    }
    return halfHeight;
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
    KeepFitted();
    // Without a face the frame ends here, so the dots, the anchor and the model keep their last
    // pose.
    if (t->GetTrackPoints(_trackPoints) < 1) {
        SearchingForFace();
        return;
    }
    // FaceFound runs only on the change from searching to found, so CloseFaceAR is not repeated on
    // every tracked frame.
    if (!faceDetected_) FaceFound();

    // The full count also guards the fixed dot indices up to 29 used for the mouth below. Points
    // lie as x, y pairs, so dot 28 reads elements 56 and 57.
    const bool haveDots = _marker2d.size() == std::size_t(kLandmarkCount);
    if (haveDots)
        for (std::size_t i = 0; i < _marker2d.size(); ++i)
            if (Node* dot = _marker2d[i].get())
                dot->localPosition = {_trackPoints[2 * i], _trackPoints[2 * i + 1], 0};

    t->GetHeadPose(_mtx, intrinsic_camera_matrix);
    transformationM = Mat4::FromColumns(_mtx.data());
    // The picture's turn is multiplied in front of the head pose, so it turns the pose's position
    // as well as its orientation.
    ARM = adjustMatrix * transformationM;

    if (FaceARManager* items = faceARManager.get(); items && haveDots) {
        const auto distance = [&](std::size_t a, std::size_t b) -> std::optional<float> {
            Node* from = _marker2d[a].get();
            Node* to = _marker2d[b].get();
            if (!from || !to) return std::nullopt;
            return (from->position() - to->position()).Length();
        };
        const std::optional<float> gap = distance(kMouthDotA, kMouthDotB);
        const std::optional<float> eyes = distance(kOuterEyeDotA, kOuterEyeDotB);
        // With the eye corners 130 apart the limit is 13 * 130 / 65 = 26, so a gap of 20 counts as
        // closed; at 65 apart the limit is 13 and the same gap is open. If one of the four dots is
        // gone, the item is not told anything this frame.
        if (gap && eyes) items->mulutTerbuka(*gap > MouthOpenDistance(*eyes));
    }

    if (Node* anchor = _anchor3d.get()) SetLocalFromMatrix(*anchor, ARM);

    // The face's scale multiplies the scale saved in Start, not the current one, so it does not
    // build up: 2 with a face scale of 1.5 gives 3 on every frame.
    t->GetFaceScale(_scaleX, _scaleY, _scaleZ);
    if (Node* helmet = _helmet.get())
        helmet->localScale = {_scaleX * _original_scale.x, _scaleY * _original_scale.y,
                              _scaleZ * _original_scale.z};
}

}  // namespace kivo
