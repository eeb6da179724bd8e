// Pause and resume of the whole program.
#include "main/application_pause.h"

#include "host/scene.h"
#include "host/services/debug_log.h"

namespace kivo {

bool ApplicationPause::Follow(bool inBackground) {
    // An unchanged state returns here, so this can be called on every pass of the frame loop and
    // still logs and switches once per change.
    if (inBackground == paused_) return paused_;
    paused_ = inBackground;
    Debug::Log(paused_ ? "kivo: paused: the window is minimised or in the background" : "kivo: resumed");
    if (paused_) {
        scene_.SetApplicationPaused(true);
        if (desktop_) desktop_(true);
    } else {
        // An empty desktop_ is skipped; the scene still resumes.
        if (desktop_) desktop_(false);
        scene_.SetApplicationPaused(false);
    }
    return paused_;
}

}  // namespace kivo
