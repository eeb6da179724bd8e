// The face mask: runs the face tracker on its picture surface and bends the mask mesh every frame so that
// its first 30 vertices sit on the 30 landmarks; the mask shows only while a face is tracked.
//
// The mask wears the paint of the face tattoo chosen in `faceARManager`: the material "FaceMask/<item>" of
// the generated content, one per tattoo; while none is chosen it wears its layout's paint.
//
// The paint is lit by a light from the camera: it darkens as the head turns aside (FrontLight).
//
// The mask mesh needs at least one vertex per landmark. A mesh with fewer is refused when the component
// starts: an error names the node and the count, and the mask stays hidden while tracking goes on.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "face/face_ar_manager.h"
#include "face/face_tracking_surface.h"
#include "host/mesh.h"

namespace kivo {

class FaceMask : public FaceTrackingSurface {
  public:
    static constexpr std::string_view kTypeName = "FaceMask";
    static void Describe(Schema<FaceMask>& s) {
        s.Field("faceMask", &FaceMask::faceMask).Field("faceARManager", &FaceMask::faceARManager);
        DescribeTracking(s);
    }

    void Start() override;
    void Update() override;
    void initCameraTexture(const std::shared_ptr<Texture>& preview, int rotate) override;
    // Takes the mask's mesh (making an empty one if it has none) and a copy of its vertices.
    void createMesh();
    // How much of a light from the camera falls on the face of these landmarks (picture pixels): 1 facing
    // the camera, down to kShade turned side on.
    static float FrontLight(std::span<const float, 2 * kLandmarkCount> points);
    static constexpr float kShade = 0.6f;
    static constexpr int kJawLeft = 0, kJawRight = 8, kNoseTip = 16;

    Ref<Node> faceMask;
    Ref<FaceARManager> faceARManager;
    std::array<float, 2 * kLandmarkCount> _trackPoints{};
    std::shared_ptr<Mesh> _mesh;
    std::vector<Vec3> _vertices;  // rewritten in place every frame

  private:
    // Puts the chosen tattoo's paint on the mask when the choice has changed.
    void WearChosenPaint(Node& mask);

    bool meshUsable_ = false;
    std::shared_ptr<Texture> layoutPaint_;
    std::optional<std::string> paintWorn_;  // the item whose paint the mask wears; empty for the layout's
};

}  // namespace kivo
