// Runtime permissions in the browser: the camera is granted once the browser says so (its permission state,
// or a stream it gave), and asking opens the browser's own prompt. A refusal shows a message on the page
// that says how to allow the camera again; the screens then show their camera notices, as on a phone.
//
// Implements: the camera permission. Does not: any other permission (none is granted or asked for).
#pragma once

#include "host/services/permissions.h"

namespace kivo::web {

class WebPermissions : public Permissions {
  public:
    bool HasUserAuthorizedPermission(const std::string& permission) const override;
    // Returns at once; the answer arrives later, as the browser's prompt is answered.
    void RequestUserPermission(const std::string& permission) override;
};

}  // namespace kivo::web
