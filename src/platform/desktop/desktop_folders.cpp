// XDG folder rules.
#include "platform/desktop/desktop_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kivo {

namespace {

// Works out the data, cache and content folders from environment variables, the user database and
// the caller's arguments. DesktopFolders gets data and cache through XdgBase, which turns to
// UserHomeFolder only when its variable holds no absolute path; the content folder comes from the
// override, then the variable, then the built-in path. Variables are read through the lookup
// function passed in.
bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// Keeps a lone "/", so the root does not become an empty path.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An XDG base folder: the variable when it holds an absolute path, else the home-relative default.
Result<std::string> XdgBase(const EnvironmentLookup& environment, const char* variable,
                            const char* homeRelative) {
    // A relative value counts as unset, so the result does not depend on the working directory.
    if (const char* v = environment(variable); IsAbsolute(v)) return WithoutTrailingSlashes(v);
    const std::optional<std::string> home = UserHomeFolder(environment);
    if (!home)
        return Result<std::string>::Error(std::string("no folder for the app's files: ") + variable +
                                          " and HOME are not set and the user has no home folder");
    return *home + "/" + homeRelative;
}

}  // namespace

const char* ProcessEnvironment(const char* name) {
    return std::getenv(name);
}

std::optional<std::string> UserHomeFolder(const EnvironmentLookup& environment) {
    if (const char* home = environment("HOME"); IsAbsolute(home)) return WithoutTrailingSlashes(home);
    // getpwuid returns storage that a later call may overwrite; the path is copied into a string
    // right away.
    if (const passwd* user = ::getpwuid(::getuid()); user && IsAbsolute(user->pw_dir))
        return WithoutTrailingSlashes(user->pw_dir);
    return std::nullopt;
}

Result<Folders> DesktopFolders(const std::string& contentOverride, const std::string& builtInContent,
                               const EnvironmentLookup& environment) {
    Result<std::string> data = XdgBase(environment, "XDG_DATA_HOME", ".local/share");
    if (!data) return data.status();
    Result<std::string> cache = XdgBase(environment, "XDG_CACHE_HOME", ".cache");
    if (!cache) return cache.status();
    Folders f;
    f.persistentDataPath = *data + "/kivo";
    f.temporaryCachePath = *cache + "/kivo";
    const char* envContent = environment("KIVO_CONTENT");
    // Empty text counts as not given for both override and variable. Unlike the XDG folders, a
    // relative path is accepted here.
    f.streamingAssetsPath = !contentOverride.empty()           ? contentOverride
                            : envContent && envContent[0] != 0 ? std::string(envContent)
                                                               : builtInContent;
    while (f.streamingAssetsPath.size() > 1 && f.streamingAssetsPath.back() == '/')
        f.streamingAssetsPath.pop_back();
    return f;
}

}  // namespace kivo
