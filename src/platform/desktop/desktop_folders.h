// The app's three folders on the desktop: persistent data and cache under the user's XDG folders in a
// "kivo" subfolder, packaged assets from the content folder beside the program unless a flag or KIVO_CONTENT
// says otherwise; and the configuration folder the preferences live in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The folder of the program's configuration (its preferences): $XDG_CONFIG_HOME/kivo, by default
// ~/.config/kivo; an error, as for the data folder, when neither says where.
Result<std::string> DesktopConfigFolder(const EnvironmentLookup& environment = ProcessEnvironment);

// The running program's own file, from /proc/self/exe; empty when it cannot be read.
std::string RunningProgram();

// The packaged content beside the program: the first of `candidates`, each relative to the folder of the
// file `program`, that is a folder (an installed tree's share/kivo/content, a build tree's content); the
// first candidate when none is, so that the error says where the content was looked for.
std::string ContentBesideProgram(const std::string& program, const std::vector<std::string>& candidates);

// `contentOverride` is the command-line flag's value (empty when not given); it wins over KIVO_CONTENT,
// which wins over `builtInContent`. An error when an XDG variable does not say where the data or cache
// go and no home folder is known: the program never falls back to a shared folder such as /tmp.
Result<Folders> DesktopFolders(const std::string& contentOverride, const std::string& builtInContent,
                               const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace kivo
