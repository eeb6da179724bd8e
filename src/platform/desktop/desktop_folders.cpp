// XDG folder rules.
#include "platform/desktop/desktop_folders.h"

#include <cstdlib>

namespace kivo {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the home-relative default.
std::string XdgBase(const char* variable, const char* homeRelative) {
    std::string v = Env(variable);
    if (!v.empty() && v[0] == '/') return v;
    std::string home = Env("HOME");
    return (home.empty() ? std::string("/tmp") : home) + "/" + homeRelative;
}
}  // namespace

Folders DesktopFolders(const std::string& contentOverride, const std::string& builtInContent) {
    Folders f;
    f.persistentDataPath = XdgBase("XDG_DATA_HOME", ".local/share") + "/kivo";
    f.temporaryCachePath = XdgBase("XDG_CACHE_HOME", ".cache") + "/kivo";
    std::string envContent = Env("KIVO_CONTENT");
    f.streamingAssetsPath = !contentOverride.empty() ? contentOverride
                            : !envContent.empty()    ? envContent
                                                     : builtInContent;
    while (f.streamingAssetsPath.size() > 1 && f.streamingAssetsPath.back() == '/') f.streamingAssetsPath.pop_back();
    return f;
}

}  // namespace kivo
