// The head-anchored model, shared by Object3D and Object3D1: besides the face tracker's picture surface it
// calibrates the model camera to the picture, poses the head anchor from the tracker's head pose every
// frame, scales the model under it by the face's 3D scale, and drives the face items: the scan frame while
// no face is found, the chosen item while one is, and its open-mouth piece after the user's mouth.
//
// The face-found flag is class-level, one per component type; each type hands its own flag in.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "face/face_ar_manager.h"
#include "face/face_tracking_surface.h"
#include "host/camera.h"
#include "host/math.h"

namespace kivo {

class HeadAnchoredModel : public FaceTrackingSurface {
  public:
    void Start() override;
    void Update() override;
    void initCameraTexture(const std::shared_ptr<Texture>& preview, int rotate) override;
    // Fits the main camera and then the model camera to the same view of the picture.
    float FitToScreen() override;

    Ref<Node> marker;  // template of a landmark dot
    std::vector<Ref<Node>> _marker2d;
    bool drawMarkers = false;
    std::array<float, 2 * kLandmarkCount> _trackPoints{};
    float _scaleX = 0, _scaleY = 0, _scaleZ = 0;
    float _fovx = 0, _fovy = 0;
    std::array<float, 16> _mtx{};
    Mat4 transformationM = Mat4::Identity();
    Mat4 adjustMatrix;  // all zeros until the first picture
    Mat4 ARM;           // all zeros until the first tracked frame
    Ref<Node> FrameScan;
    Ref<FaceARManager> faceARManager;
    float _focal_length = 5120;
    Ref<Node> _anchor2d;
    Ref<Node> _anchor3d;
    Ref<Camera> ARCamera;
    Ref<Node> _helmet;
    Vec3 _original_scale;
    // 3 × 3, row by row: focal length x, 0, centre x / 0, focal length y, centre y / 0, 0, 1.
    std::array<float, 9> intrinsic_camera_matrix{5120, 0, 320, 0, 5120, 240, 0, 0, 1};

    static constexpr float kMarkerScale = 5;
    // Dots 28 and 29 (the inner lips) further apart than kMouthOpenDistance world units count as an open
    // mouth on a face whose outer eye corners, dots 18 and 21, are kMouthRuleEyeDistance apart: the shared
    // portrait in a 640 x 480 picture, a face at arm's length. The threshold grows and shrinks with that
    // eye distance, so a closed mouth near the camera stays closed and an open one far away still opens.
    static constexpr std::size_t kMouthDotA = 28, kMouthDotB = 29;
    static constexpr std::size_t kOuterEyeDotA = 18, kOuterEyeDotB = 21;
    static constexpr float kMouthOpenDistance = 13;
    static constexpr float kMouthRuleEyeDistance = 65;
    // The lip gap above which the mouth is open, for a face with this outer eye distance.
    static constexpr float MouthOpenDistance(float eyeDistance) {
        return kMouthOpenDistance * eyeDistance / kMouthRuleEyeDistance;
    }

  protected:
    explicit HeadAnchoredModel(bool& faceDetected) : faceDetected_(faceDetected) {}

    template <typename T>
    static void DescribeModel(Schema<T>& s) {
        s.Field("marker", &T::marker)
            .Field("FrameScan", &T::FrameScan)
            .Field("faceARManager", &T::faceARManager)
            .Field("_focal_length", &T::_focal_length)
            .Field("_anchor2d", &T::_anchor2d)
            .Field("_anchor3d", &T::_anchor3d)
            .Field("ARCamera", &T::ARCamera);
        DescribeTracking(s);
    }

  private:
    void SearchingForFace();
    void FaceFound();
    bool& faceDetected_;
};

}  // namespace kivo
