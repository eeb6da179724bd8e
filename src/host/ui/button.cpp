// Button presses.
#include "host/ui/button.h"

#include "host/ui/selection.h"

namespace kivo {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Selected before onClick runs, so its handlers already find this node as the selection.
    UiSelection::Select(&node());
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable && isActiveAndEnabled()) UiSelection::Select(&node());
}

}  // namespace kivo
