// XDG folder rules.
#include "platform/desktop/desktop_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kivo {

namespace {

// Works out the app's folders from environment variables, read through a lookup the caller passes
// in. The config, data and cache folders go through XdgBase, which falls back on UserHomeFolder;
// when that finds nothing either, the error is handed up to the caller. Paths are only computed
// here: no folder is created.
bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// The size test keeps the root: "///" becomes "/", not an empty string.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An XDG base folder: the variable when it holds an absolute path, else the home-relative default.
Result<std::string> XdgBase(const EnvironmentLookup& environment, const char* variable,
                            const char* homeRelative) {
    // An unset, empty or relative value falls through to the default: with home /h,
    // XDG_CACHE_HOME=tmp gives /h/.cache.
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
    // Covers a process started without a usable HOME. The entry is static storage that a later
    // getpwuid may overwrite, so the path is copied out at once.
    if (const passwd* user = ::getpwuid(::getuid()); user && IsAbsolute(user->pw_dir))
        return WithoutTrailingSlashes(user->pw_dir);
    return std::nullopt;
}

std::string RunningProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string ContentBesideProgram(const std::string& program, const std::vector<std::string>& candidates) {
    const std::filesystem::path folder = std::filesystem::path(program).parent_path();
    std::string first;
    for (const std::string& candidate : candidates) {
        // Normalising works on the text alone: /opt/k/bin/app with ../share gives /opt/k/share.
        const std::string path = (folder / candidate).lexically_normal().string();
        std::error_code error;
        // With the error argument a missing or unreadable path counts as no folder instead of
        // throwing.
        if (std::filesystem::is_directory(path, error)) return path;
        if (first.empty()) first = path;
    }
    return first;
}

Result<std::string> DesktopConfigFolder(const EnvironmentLookup& environment) {
    Result<std::string> config = XdgBase(environment, "XDG_CONFIG_HOME", ".config");
    if (!config) return config.status();
    return *config + "/kivo";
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
    // Unlike the XDG variables, a relative path is accepted here, and an empty KIVO_CONTENT counts
    // as unset.
    f.streamingAssetsPath = !contentOverride.empty()           ? contentOverride
                            : envContent && envContent[0] != 0 ? std::string(envContent)
                                                               : builtInContent;
    while (f.streamingAssetsPath.size() > 1 && f.streamingAssetsPath.back() == '/')
        f.streamingAssetsPath.pop_back();
    return f;
}

}  // namespace kivo
