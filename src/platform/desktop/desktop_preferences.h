// Preferences on the desktop: a small JSON object of numbers in the persistent data folder, rewritten
// whole (atomically) on every store. Copies of the program may share the file: a store takes the file's
// lock, reads it again and writes what it holds with only the keys this copy has set over it, so the last
// writer wins per key, not per file, and the values another copy stored show here from then on. A damaged
// file gives defaults and a warning; the next store replaces it. A file that could not be looked up or read
// is never replaced: while that fails the value is kept in memory only (and stored by a later store that
// can read the file). Values that are not finite numbers in a float's range are ignored when read and
// refused when stored.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "host/services/file_system.h"
#include "host/services/preferences.h"

namespace kivo {

// A preferences file is a few lines; a larger file is not one.
inline constexpr std::size_t kMaxPreferencesBytes = 64 * 1024;

// Moves the preferences file of earlier versions (`from`, in the data folder) to `to` (in the configuration
// folder), once: only while `to` does not exist, byte for byte (a damaged file moves as it is and is read as
// one there). Both files' locks are held, so a store by another running copy, of this version or an
// earlier one, comes wholly before or wholly after the move. Nothing to move is no error; a failure leaves
// `from` where it is, to be moved at a later start.
Status MovePreferences(FileSystem& files, const std::string& from, const std::string& to);

class DesktopPreferences : public Preferences {
  public:
    DesktopPreferences(FileSystem& files, std::string path);

    float GetFloat(const std::string& key, float defaultValue) const override;
    void SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) const override;

  private:
    using Values = std::map<std::string, float>;
    // The file's values (none for a missing or damaged file); nothing when it may hold values that could
    // not be read.
    std::optional<Values> Read() const;
    // Writes the file's values with the unstored ones over them, under the file's lock.
    void Store(const std::string& key);

    FileSystem& files_;
    std::string path_;
    Values values_;
    // What this copy has set and not yet written.
    Values unstored_;
};

}  // namespace kivo
