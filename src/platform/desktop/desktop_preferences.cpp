// Preferences file reading and writing.
#include "platform/desktop/desktop_preferences.h"

#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/services/debug_log.h"

namespace kivo {

// Keeps named float settings in memory and mirrors them to a JSON file, and can carry such a file
// from one path to another. Construction fills memory from the file, and lookups then use memory
// alone. A set changes memory first, then takes the file's lock, reads the file afresh, lays the
// pending values over it and replaces it whole. The move holds the locks of both paths, so it and
// a store exclude each other. A file that cannot be read is told apart from a missing or damaged
// one, because a store may overwrite only the latter two.
Status MovePreferences(FileSystem& files, const std::string& from, const std::string& to) {
    auto missing = [&](const std::string& path) -> Result<bool> {
        Result<FileState> state = files.State(path);
        if (!state) return state.status();
        return *state == FileState::Missing;
    };
    auto why = [&](const std::string& what) {
        return Status::Error("preferences: cannot move " + from + " to " + to + ": " + what);
    };
    // Checked before anything else, so a start with nothing to move makes no folder and takes no
    // lock.
    Result<bool> nothing = missing(from);
    if (!nothing) return why(nothing.message());
    if (*nothing) return Status::Ok();
    const auto slash = to.rfind('/');
    if (slash != std::string::npos)
        if (Status made = files.MakeFolders(to.substr(0, slash)); !made) return why(made.message());
    // Two copies moving the same pair take the locks in this same order, so neither holds one
    // while waiting for the other's.
    Result<std::unique_ptr<FileLock>> oldLock = files.Lock(from);
    if (!oldLock) return why(oldLock.message());
    Result<std::unique_ptr<FileLock>> newLock = files.Lock(to);
    if (!newLock) return why(newLock.message());
    // Under the locks again: another copy may have moved it meanwhile.
    if (nothing = missing(from); !nothing || *nothing) return nothing ? Status::Ok() : why(nothing.message());
    Result<bool> free = missing(to);
    if (!free) return why(free.message());
    // An existing target wins: the old file stays where it is and the call still succeeds.
    if (!*free) return Status::Ok();
    Result<Bytes> bytes = files.ReadAll(from, kMaxPreferencesBytes);
    if (!bytes) return why(bytes.message());
    if (Status written = files.WriteAtomic(to, *bytes); !written) return why(written.message());
    // Removed only once the new file is written, so a failed write leaves the old one in place.
    if (Status removed = files.Remove(from); !removed)
        return Status::Error("preferences: moved " + from + " to " + to +
                             " but cannot remove it: " + removed.message());
    return Status::Ok();
}

DesktopPreferences::DesktopPreferences(FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {
    if (std::optional<Values> read = Read()) values_ = std::move(*read);
}

std::optional<DesktopPreferences::Values> DesktopPreferences::Read() const {
    Result<FileState> state = files_.State(path_);
    if (!state) {
        Debug::LogWarning("preferences: " + state.message() + "; using defaults");
        return std::nullopt;
    }
    Values values;
    if (*state == FileState::Missing) return values;
    Result<Bytes> bytes = Result<Bytes>::Error("");
    try {
        bytes = files_.ReadAll(path_, kMaxPreferencesBytes);
    } catch (const std::exception& e) {
        bytes = Result<Bytes>::Error("cannot read " + path_ + ": " + e.what());
    }
    if (!bytes) {
        Debug::LogWarning("preferences: " + bytes.message() + "; using defaults");
        return std::nullopt;
    }
    // Parsing without exceptions turns bad syntax into a value that is not an object, so broken
    // text and valid JSON such as [1] take the same branch. That branch returns an empty map, not
    // nullopt, which lets a store replace the file.
    nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!j.is_object()) {
        Debug::LogWarning("preferences: " + path_ + " is damaged (not a JSON object); using defaults");
        return values;
    }
    for (auto& [key, value] : j.items()) {
        // A float holds the value only when it is finite and within a float's range; anything else would
        // turn into infinity and be written back as null.
        const double number = value.is_number() ? value.get<double>() : 0.0;
        if (!value.is_number() || !std::isfinite(number) ||
            std::fabs(number) > std::numeric_limits<float>::max()) {
            Debug::LogWarning("preferences: " + path_ + ": \"" + key +
                              "\" is not a number a float holds; ignored");
            continue;
        }
        values[key] = static_cast<float>(number);
    }
    return values;
}

float DesktopPreferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool DesktopPreferences::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void DesktopPreferences::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Debug::LogError("preferences: not storing \"" + key + "\": " + std::to_string(value) +
                        " is not a finite number");
        return;
    }
    // Set before the store is tried, so GetFloat returns the new value even when nothing reaches
    // the disk.
    values_[key] = value;
    unstored_[key] = value;
    Store(key);
}

void DesktopPreferences::Store(const std::string& key) {
    auto slash = path_.rfind('/');
    if (slash != std::string::npos) (void)files_.MakeFolders(path_.substr(0, slash));
    Result<std::unique_ptr<FileLock>> lock = files_.Lock(path_);
    if (!lock) {
        Debug::LogError("preferences: cannot store \"" + key + "\": " + lock.message());
        return;
    }
    // Read under the lock: another copy of the program may have stored keys since this one read the file.
    std::optional<Values> stored = Read();
    if (!stored) {
        Debug::LogError("preferences: not storing \"" + key + "\": " + path_ +
                        " could not be read, and storing would replace it");
        return;
    }
    // With {a: 1, b: 2} in the file and b set to 5 here, the result is {a: 1, b: 5}. Values left
    // over from earlier failed stores go along, not just `key`.
    for (auto& [k, v] : unstored_) (*stored)[k] = v;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : *stored) j[k] = v;
    std::string text = j.dump(2) + "\n";
    if (Status s = files_.WriteAtomic(path_, Bytes(text.begin(), text.end())); !s) {
        Debug::LogError("preferences: cannot store \"" + key + "\": " + s.message());
        return;
    }
    values_ = std::move(*stored);
    // Cleared only after a successful write; the early returns above keep the pending values for
    // the next SetFloat to try again.
    unstored_.clear();
}

}  // namespace kivo
