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

// A stored number that must lie in [low, high] (a volume): the default when it was never stored, and the
// default with a warning when what is stored is not a finite number in that range.
float GetFloatInRange(const Preferences& preferences, const std::string& key, float defaultValue, float low,
                      float high);

}  // namespace kivo
