// An on/off toggle; changing its state calls onValueChanged with the new state.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/ui/pointer_target.h"

namespace kivo {

class Toggle : public Component, public PointerTarget {
  public:
    static constexpr std::string_view kTypeName = "Toggle";
    static void Describe(Schema<Toggle>& s) {
        s.Field("isOn", &Toggle::isOn_)
            .Field("interactable", &Toggle::interactable)
            .Field("onValueChanged", &Toggle::onValueChanged);
    }

    bool isOn() const { return isOn_; }
    // Sets the state; a change calls onValueChanged (bound operations receive the new state).
    void SetIsOn(bool on);
    // Sets the state without calling anyone.
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // A user's tap: flips the state when active, enabled and interactable.
    bool Press();
    void OnPointerClick(const PointerEvent&) override { Press(); }

    bool interactable = true;
    Event onValueChanged;

  private:
    bool isOn_ = true;
};

}  // namespace kivo
