// Toggle state changes.
#include "host/ui/toggle.h"

#include "host/node.h"

namespace kivo {

// Stores the state and shows or hides the graphic to match; taps go through Press to SetIsOn,
// which also tells the group and the listeners.
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    // The others switch off, and call their listeners, before this toggle's own. Switching off
    // does not notify the group, so this cannot recurse.
    if (on && group) group->NotifyToggleOn(*this);
    onValueChanged.Invoke({Value(on)});
}

bool Toggle::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (isOn_ && group && !group->allowSwitchOff) return true;
    SetIsOn(!isOn_);
    return true;
}

}  // namespace kivo
