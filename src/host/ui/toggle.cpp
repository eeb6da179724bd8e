// Toggle state changes.
#include "host/ui/toggle.h"

namespace kivo {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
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
