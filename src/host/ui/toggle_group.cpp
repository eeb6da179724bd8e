// Switching the other members of a toggle group off.
#include "host/ui/toggle_group.h"

#include "host/scene.h"
#include "host/ui/toggle.h"

namespace kivo {

void ToggleGroup::NotifyToggleOn(const Toggle& on) {
    for (Toggle* t : scene().FindObjectsOfType<Toggle>())
        if (t != &on && t->group.get() == this) t->SetIsOn(false);
}

}  // namespace kivo
