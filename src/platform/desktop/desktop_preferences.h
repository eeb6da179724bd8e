// Preferences on the desktop: a small JSON object of numbers in the persistent data folder, rewritten
// whole (atomically) on every store. A damaged file gives defaults and a warning; the next store
// replaces it.
#pragma once

#include <map>
#include <string>

#include "host/file_system.h"
#include "host/preferences.h"

namespace kivo {

class DesktopPreferences : public Preferences {
public:
    DesktopPreferences(FileSystem& files, std::string path);

    float GetFloat(const std::string& key, float defaultValue) const override;
    void SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) const override;

private:
    FileSystem& files_;
    std::string path_;
    std::map<std::string, float> values_;
};

}  // namespace kivo
