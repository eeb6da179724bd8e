// The scanning component types by layout name.
#include "scan/register.h"

#include "host/schema.h"
#include "scan/camera_controller.h"
#include "scan/image_tracker_sample.h"
#include "scan/pengaturan_3d.h"
#include "scan/pinch_zoom.h"
#include "scan/scan_hints.h"
#include "scan/variable_script.h"

namespace kivo {

// Makes six scanning component types known to the registry under their layout names, and marks
// "PindahScene" of ImageTrackerSample as taking a screen name once that type itself has been
// registered.
void RegisterScanComponents(ComponentRegistry& registry) {
    registry.Register<ImageTrackerSample>();
    registry.TakesScreenName<ImageTrackerSample>("PindahScene");
    registry.Register<VariableScript>();
    registry.Register<Pengaturan3D>();
    registry.Register<CameraController>();
    registry.Register<PinchZoom>();
    registry.Register<ScanHints>();
}

}  // namespace kivo
