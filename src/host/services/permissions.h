// Runtime permissions the user grants to the app.
#pragma once

#include <string>

namespace kivo {

inline constexpr const char* kCameraPermission = "android.permission.CAMERA";

class Permissions {
  public:
    virtual ~Permissions() = default;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) const = 0;
    // Asks the user; the answer arrives later, if ever, and is not reported here.
    virtual void RequestUserPermission(const std::string& permission) = 0;
};

}  // namespace kivo
