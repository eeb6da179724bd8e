// A pressable button; when its press is switched off (not interactable) pressing does nothing.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/ui/pointer_target.h"

namespace kivo {

class Button : public Component, public PointerTarget {
  public:
    static constexpr std::string_view kTypeName = "Button";
    static void Describe(Schema<Button>& s) {
        s.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
    }

    // A completed press (down and up on the button): selects the button's node (UiSelection) and calls
    // onClick when active, enabled and interactable. Returns whether the press was taken.
    bool Press();
    // A finger coming down on the button selects it at once, as a selectable control does, so that code
    // reading the selection while the finger is held sees it; a switched-off button is not selected.
    void OnPointerDown(const PointerEvent&) override;
    // A tap routed to the button presses it; a press that leaves the button before its release is none.
    void OnPointerClick(const PointerEvent&) override { Press(); }

    bool interactable = true;
    Event onClick;
};

}  // namespace kivo
