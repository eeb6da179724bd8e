// Preference storage: real numbers by key, with a default when a key was never stored.
#pragma once

#include <string>

namespace kivo {

class Preferences {
public:
    virtual ~Preferences() = default;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
};

}  // namespace kivo
