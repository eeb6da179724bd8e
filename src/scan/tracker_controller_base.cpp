// Guarded start and stop of the tracker camera, and the back button.
#include "scan/tracker_controller_base.h"

#include "app/back_key_watcher.h"
#include "host/node.h"
#include "host/services/debug_log.h"
#include "host/services/image_tracker.h"
#include "host/services/services.h"

namespace kivo {

// Looks the tracker camera up at each use and lets a start or stop through when cameraStarted_
// says it is due. The flag changes before the camera is called, whatever result code comes back;
// without a tracker neither call changes anything.
TrackerCamera* TrackerControllerBase::camera() const {
    ImageTracker* tracker = services().imageTracker;
    return tracker ? &tracker->camera() : nullptr;
}

void TrackerControllerBase::StartCamera() {
    TrackerCamera* cam = camera();
    if (cameraStarted_ || !cam) return;
    cameraStarted_ = true;
    Debug::Log(ToString(cam->Start()));
}

void TrackerControllerBase::StopCamera() {
    TrackerCamera* cam = camera();
    if (!cameraStarted_ || !cam) return;
    cameraStarted_ = false;
    Debug::Log(ToString(cam->Stop()));
}

void TrackerControllerBase::OnClickBackButton() {
    BackKeyWatcher::GoBack();
}

}  // namespace kivo
