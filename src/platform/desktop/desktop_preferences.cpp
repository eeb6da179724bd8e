// Preferences file reading and writing.
#include "platform/desktop/desktop_preferences.h"

#include <nlohmann/json.hpp>

#include "host/debug_log.h"

namespace kivo {

DesktopPreferences::DesktopPreferences(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {
    if (!files_.Exists(path_)) return;
    auto bytes = files_.ReadAll(path_);
    if (!bytes) {
        Debug::LogWarning("preferences: " + bytes.message() + "; using defaults");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!j.is_object()) {
        Debug::LogWarning("preferences: " + path_ + " is damaged (not a JSON object); using defaults");
        return;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_number()) {
            Debug::LogWarning("preferences: " + path_ + ": \"" + key + "\" is not a number; ignored");
            continue;
        }
        values_[key] = value.get<float>();
    }
}

float DesktopPreferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool DesktopPreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void DesktopPreferences::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(2) + "\n";
    auto slash = path_.rfind('/');
    if (slash != std::string::npos) (void)files_.MakeFolders(path_.substr(0, slash));
    if (Status s = files_.WriteAtomic(path_, Bytes(text.begin(), text.end())); !s)
        Debug::LogError("preferences: cannot store \"" + key + "\": " + s.message());
}

}  // namespace kivo
