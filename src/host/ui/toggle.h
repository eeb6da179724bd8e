// An on/off toggle; changing its state calls onValueChanged with the new state. A toggle of a group
// (ToggleGroup) switches the group's others off when it is switched on.
#pragma once

#include <string_view>
#include <vector>

#include "host/schema.h"
#include "host/ui/control_mark.h"
#include "host/ui/pointer_target.h"
#include "host/ui/toggle_group.h"

namespace kivo {

class Toggle : public Component, public PointerTarget {
  public:
    static constexpr std::string_view kTypeName = "Toggle";
    static void Describe(Schema<Toggle>& s) {
        s.Field("isOn", &Toggle::isOn_)
            .Field("interactable", &Toggle::interactable)
            .Field("group", &Toggle::group)
            .Field("graphic", &Toggle::graphic)
            .Field("onValueChanged", &Toggle::onValueChanged);
    }

    bool isOn() const { return isOn_; }
    // Sets the state; a change calls onValueChanged (bound operations receive the new state).
    void SetIsOn(bool on);
    // Sets the state without calling anyone.
    void SetIsOnWithoutNotify(bool on);
    // A user's tap: flips the state when active, enabled and interactable; the toggle that is on in a group
    // that allows no switching off stays on.
    bool Press();
    void OnPointerClick(const PointerEvent&) override { Press(); }
    void Start() override { ShowGraphic(); }
    // What a toggle without a graphic draws over its picture (window rectangle `box`, colour `color`): when
    // on, a check filling the box's middle; a toggle with a label is a tab, veiled while it is off.
    std::vector<ControlMark> Marks(Rect box, Color color) const;

    bool interactable = true;
    Ref<ToggleGroup> group;
    // The node shown while the toggle is on and hidden while it is off (a switch's "on" picture). A toggle
    // without one shows its state by its Marks.
    Ref<Node> graphic;
    Event onValueChanged{{ValueKind<bool>()}};

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace kivo
