// Button presses.
#include "host/ui/button.h"

namespace kivo {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace kivo
