// Toggle state changes.
#include "host/ui/toggle.h"

namespace kivo {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke({Value(on)});
}

bool Toggle::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    SetIsOn(!isOn_);
    return true;
}

}  // namespace kivo
