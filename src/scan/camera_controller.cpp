// Opening the camera picture and keeping the background widget in step with it.
#include "scan/camera_controller.h"

#include <string>

#include "host/node.h"
#include "host/services/debug_log.h"
#include "host/services/screen.h"
#include "host/services/services.h"

namespace kivo {

void CameraController::Start() {
    DeviceCameras* cameras = services().cameras;
    std::vector<CameraDevice> devices = cameras ? cameras->devices() : std::vector<CameraDevice>{};
    if (devices.empty()) {
        Debug::Log("Gak ada kamera");
        camAvaiable = false;
        return;
    }
    Debug::Log(std::to_string(devices.size()));

    const Screen* screen = services().screen;
    const int width = screen ? screen->width() : 0;
    const int height = screen ? screen->height() : 0;
    // Every front-facing device is opened in turn; the last one in the list is kept.
    for (const CameraDevice& device : devices) {
        if (!device.isFrontFacing) continue;
        auto picture = cameras->Open(device.name, width, height);
        if (!picture) {
            Debug::LogError(picture.message());
            continue;
        }
        backCam = *picture;
    }
    if (!backCam) {
        Debug::Log("gk bsa ktmu kamera belakang");
        return;
    }
    backCam->Play();
    if (background) background->texture = backCam;
    camAvaiable = true;
}

void CameraController::Update() {
    if (!camAvaiable) return;
    // A camera that has not delivered its first picture reports no size yet; its ratio would be meaningless.
    if (fit && backCam->height() > 0) fit->aspectRatio = float(backCam->width()) / float(backCam->height());
    if (!background) return;
    Node& widget = background->node();
    widget.localScale = backCam->videoVerticallyMirrored() ? Vec3{1, -1, 1} : Vec3{1, 1, 1};
    widget.SetLocalEulerAngles({0, 0, -float(backCam->videoRotationAngle())});
}

void CameraController::OnDestroy() {
    if (backCam) backCam->Stop();
}

}  // namespace kivo
