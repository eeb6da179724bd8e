// The app's three folders on the desktop: persistent data and cache under the user's XDG folders in a
// "kivo" subfolder, packaged assets from the build's content folder unless a flag or KIVO_CONTENT says
// otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo {

// Reads one environment variable; none when it is not set. The program passes the process environment,
// tests a table.
using EnvironmentLookup = std::function<const char*(const char* name)>;
const char* ProcessEnvironment(const char* name);

// The user's home folder: $HOME when it holds an absolute path, else the user database's entry for this
// user; none when neither is known.
std::optional<std::string> UserHomeFolder(const EnvironmentLookup& environment);

// `contentOverride` is the command-line flag's value (empty when not given); it wins over KIVO_CONTENT,
// which wins over `builtInContent`. An error when an XDG variable does not say where the data or cache
// go and no home folder is known: the program never falls back to a shared folder such as /tmp.
Result<Folders> DesktopFolders(const std::string& contentOverride, const std::string& builtInContent,
                               const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace kivo
