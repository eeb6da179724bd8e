// A group of toggles of which at most one is on: switching one on switches the others off. Without
// allowSwitchOff a tap on the toggle that is on leaves it on, so exactly one stays on (tabs).
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class Toggle;

class ToggleGroup : public Component {
  public:
    static constexpr std::string_view kTypeName = "ToggleGroup";
    static void Describe(Schema<ToggleGroup>& s) { s.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

    // Called by a member that has just been switched on: the other members on active nodes are switched off,
    // each calling its own change bindings.
    void NotifyToggleOn(const Toggle& on);

    bool allowSwitchOff = false;
};

}  // namespace kivo
