// A camera: orthographic (by half the height it sees), perspective (by its vertical field of view) or seeing
// through a real camera's lens (the picture it draws over), drawing into a viewport rectangle given in
// fractions of the screen, the layers its culling mask holds, in the order of its depth among the other
// cameras.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "host/assets.h"
#include "host/math.h"
#include "host/picture_lens.h"
#include "host/schema.h"

namespace kivo {

class Scene;

// What a camera does to its viewport before drawing: fill it with its background colour, clear only the
// depth (drawing over the cameras before it), or keep everything.
enum class CameraClear { SolidColor, Depth, Nothing };
inline std::span<const std::string_view> EnumNames(CameraClear) {
    static constexpr std::array<std::string_view, 3> kNames = {"SolidColor", "Depth", "Nothing"};
    return kNames;
}

class Camera : public Component {
  public:
    static constexpr std::string_view kTypeName = "Camera";
    static void Describe(Schema<Camera>& s) {
        s.Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("rect", &Camera::rect)
            .Field("depth", &Camera::depth)
            .Field("cullingMask", &Camera::cullingMask)
            .Field("clearFlags", &Camera::clearFlags)
            .Field("backgroundColor", &Camera::backgroundColor);
    }

    // The tag that marks a screen's main camera.
    static constexpr std::string_view kMainCameraTag = "MainCamera";
    // The first active, enabled camera whose node carries the main-camera tag; none if there is none.
    static Camera* Main(const Scene& scene);

    // Whether this camera draws nodes of that layer (0 to 31).
    bool Draws(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer & 1u) != 0;
    }
    static constexpr int LayerBit(int layer) { return static_cast<int>(1u << layer); }

    bool orthographic = false;
    float orthographicSize = 5;  // half the height seen, in world units
    float fieldOfView = 60;      // vertical, in degrees
    // What a perspective camera draws: from this near distance ahead of it to the far one, in world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Set while the camera sees through a real camera (the camera background sets it from each tracking
    // state): a perspective camera then projects through that lens, cut as the picture is cut, and its
    // field of view is not used.
    std::optional<PictureLens> pictureLens;
    Rect rect{0, 0, 1, 1};  // viewport: lower-left corner and size as fractions of the screen
    // Cameras draw from the lowest depth to the highest; a later one draws over an earlier one.
    float depth = 0;
    // Bit n set: the camera draws nodes of layer n. Every layer by default (-1 sets all 32 bits).
    int cullingMask = -1;
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0, 0, 0, 1};
};

}  // namespace kivo
