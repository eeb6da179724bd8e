// Shows a device camera's live picture in a raw-image widget behind the screen, kept at the picture's
// aspect ratio, mirroring and rotation every frame.
#pragma once

#include <memory>
#include <string_view>

#include "host/schema.h"
#include "host/services/device_cameras.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/raw_image.h"

namespace kivo {

class CameraController : public Component {
  public:
    static constexpr std::string_view kTypeName = "CameraController";
    static void Describe(Schema<CameraController>& s) {
        s.Field("background", &CameraController::background).Field("fit", &CameraController::fit);
    }

    void Start() override;
    void Update() override;
    // The picture is released with the screen.
    void OnDestroy() override;

    // True once a camera picture was opened and started.
    bool camAvaiable = false;
    std::shared_ptr<CameraPicture> backCam;
    Ref<RawImage> background;
    Ref<AspectRatioFitter> fit;
};

}  // namespace kivo
