// Runtime permissions on the desktop: the camera counts as granted; nothing else is asked for.
#pragma once

#include "host/services/permissions.h"

namespace kivo {

class DesktopPermissions : public Permissions {
  public:
    bool HasUserAuthorizedPermission(const std::string& permission) const override {
        return permission == kCameraPermission;
    }
    void RequestUserPermission(const std::string&) override {}
};

}  // namespace kivo
