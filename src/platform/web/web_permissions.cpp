// The camera permission through the browser (web_camera.js keeps its state).
#include "platform/web/web_permissions.h"

#include "host/services/debug_log.h"

extern "C" {
// 0 not yet answered, 1 granted, 2 refused.
int kivo_permission_camera_state();
void kivo_permission_request_camera();
}

namespace kivo::web {

bool WebPermissions::HasUserAuthorizedPermission(const std::string& permission) const {
    return permission == kCameraPermission && kivo_permission_camera_state() == 1;
}

void WebPermissions::RequestUserPermission(const std::string& permission) {
    if (permission != kCameraPermission) {
        Debug::LogWarning("permission '" + permission + "' is not asked for in a browser");
        return;
    }
    kivo_permission_request_camera();
}

}  // namespace kivo::web
