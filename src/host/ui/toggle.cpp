// Toggle state changes.
#include "host/ui/toggle.h"

#include <algorithm>

#include "host/node.h"
#include "host/ui/label.h"

namespace kivo {

// Holds the on/off state and shows it, by the graphic node or else by drawn marks. Press checks
// whether a change is allowed, and SetIsOn then updates state and graphic before the group and the
// listeners hear of it.
std::vector<ControlMark> Toggle::Marks(Rect r, Color color) const {
    if (graphic) return {};
    if (node().GetComponent<Label>()) {
        if (isOn_) return {};
        // A labelled toggle is marked while off, by a pale wash over its whole rectangle.
        return {{r, {1, 1, 1, 0.55f * color.a}}};
    }
    if (!isOn_) return {};
    const float inset = std::min(r.width, r.height) * 0.22f;
    return {{{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}, {1, 1, 1, color.a}}};
}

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
    if (on && group) group->NotifyToggleOn(*this);
    onValueChanged.Invoke({Value(on)});
}

bool Toggle::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The press still counts as taken, though the toggle stays on.
    if (isOn_ && group && !group->allowSwitchOff) return true;
    SetIsOn(!isOn_);
    return true;
}

}  // namespace kivo
