// Range-checked preference reads.
#include "host/services/preferences.h"

#include <cmath>

#include "host/services/debug_log.h"

namespace kivo {

// Reads a stored number and returns it only when it is finite and within the bounds, both ends
// included. The default for a key never stored takes the same test, so one outside the bounds is
// logged too, yet still returned.
float GetFloatInRange(const Preferences& preferences, const std::string& key, float defaultValue, float low,
                      float high) {
    const float value = preferences.GetFloat(key, defaultValue);
    if (std::isfinite(value) && value >= low && value <= high) return value;
    Debug::LogWarning("preferences: the stored \"" + key + "\" (" + std::to_string(value) +
                      ") is not a number from " + std::to_string(low) + " to " + std::to_string(high) +
                      "; using " + std::to_string(defaultValue));
    return defaultValue;
}

}  // namespace kivo
