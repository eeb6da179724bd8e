// The app's three folders on the desktop: persistent data and cache under the user's XDG folders in a
// "kivo" subfolder, packaged assets from the build's content folder unless a flag or KIVO_CONTENT says
// otherwise.
#pragma once

#include <string>

#include "host/file_system.h"

namespace kivo {

// `contentOverride` is the command-line flag's value (empty when not given); it wins over KIVO_CONTENT,
// which wins over `builtInContent`.
Folders DesktopFolders(const std::string& contentOverride, const std::string& builtInContent);

}  // namespace kivo
