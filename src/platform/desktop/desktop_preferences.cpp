// Preferences file reading and writing.
#include "platform/desktop/desktop_preferences.h"

#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/debug_log.h"

namespace kivo {

// Keeps the preferences in a map filled from a JSON file at construction, so GetFloat and HasKey
// look only at memory. SetFloat changes the map and then writes all of it back through the file
// system object, which is held by reference and must outlive this one. The unread_ flag links the
// two directions: while it is set, the map may lack entries that the file has, so SetFloat calls
// Read again before it lets anything replace the file.
DesktopPreferences::DesktopPreferences(FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {
    unread_ = !Read();
}

// The result tells whether the file may be replaced, not whether values were found: a missing or
// damaged file also gives true.
bool DesktopPreferences::Read() {
    Result<FileState> state = files_.State(path_);
    if (!state) {
        Debug::LogWarning("preferences: " + state.message() + "; using defaults");
        return false;
    }
    if (*state == FileState::Missing) return true;
    Result<Bytes> bytes = Result<Bytes>::Error("");
    try {
        bytes = files_.ReadAll(path_, kMaxBytes);
    } catch (const std::exception& e) {
        bytes = Result<Bytes>::Error("cannot read " + path_ + ": " + e.what());
    }
    if (!bytes) {
        Debug::LogWarning("preferences: " + bytes.message() + "; using defaults");
        return false;
    }
    // With exceptions turned off, a parse error gives a discarded value, which is not an object,
    // so the check below catches broken text too.
    nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!j.is_object()) {
        Debug::LogWarning("preferences: " + path_ + " is damaged (not a JSON object); using defaults");
        return true;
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
        values_[key] = static_cast<float>(number);
    }
    return true;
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
    if (unread_) {
        // The file could not be read at start; read it now so that storing one value does not drop the
        // others.
        auto pending = std::move(values_);
        values_.clear();
        unread_ = !Read();
        // Values set while the file was unreadable are newer than its own, so they go on top: a=1,
        // b=2 in the file and a pending a=5 give a=5, b=2.
        for (auto& [k, v] : pending) values_[k] = v;
    }
    // Set before the unread_ check, so GetFloat returns the new value even when nothing reaches
    // the file.
    values_[key] = value;
    if (unread_) {
        Debug::LogError("preferences: not storing \"" + key + "\": " + path_ +
                        " could not be read, and storing would replace it");
        return;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(2) + "\n";
    auto slash = path_.rfind('/');
    if (slash != std::string::npos) (void)files_.MakeFolders(path_.substr(0, slash));
    if (Status s = files_.WriteAtomic(path_, Bytes(text.begin(), text.end())); !s)
        Debug::LogError("preferences: cannot store \"" + key + "\": " + s.message());
}

}  // namespace kivo
