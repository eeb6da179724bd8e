// Preferences on the desktop: a small JSON object of numbers in the persistent data folder, rewritten
// whole (atomically) on every store. A damaged file gives defaults and a warning; the next store
// replaces it. A file that could not be looked up or read is never replaced: a store first reads it
// again, and while that fails the value is kept in memory only. Values that are not finite numbers in a
// float's range are ignored when read and refused when stored.
#pragma once

#include <cstddef>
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
    // A preferences file is a few lines; a larger file is not one.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    // Reads the file into the values; false when it may hold values that could not be read.
    bool Read();

    FileSystem& files_;
    std::string path_;
    std::map<std::string, float> values_;
    bool unread_ = false;
};

}  // namespace kivo
