// Toggle coupling and stored volumes.
#include "settings/volume_controls.h"

#include "host/node.h"
#include "host/preferences.h"
#include "host/services.h"
#include "host/ui/touch_area.h"

namespace kivo {

void CoupleToggleToSlider(const Toggle* toggle, AudioPlayer* player, Slider* slider) {
    if (!toggle) return;
    const bool on = toggle->isOn();
    if (player) player->SetVolume(on ? 1.0f : 0.0f);
    if (!slider) return;
    // Set without the slider's own change bindings, so a toggle never stores a volume through them.
    slider->SetValueWithoutNotify(on ? 1.0f : 0.0f);
    Node* handleArea = slider->node().GetChild(2);
    TouchArea* touch = handleArea ? handleArea->GetComponent<TouchArea>() : nullptr;
    if (touch) touch->raycastTarget = on;
}

float StoredVolume(const Services& services, const std::string& key) {
    return services.preferences ? GetFloatInRange(*services.preferences, key, 1.0f, 0.0f, 1.0f) : 1.0f;
}

void StoreVolume(const Services& services, const std::string& key, float volume) {
    if (services.preferences) services.preferences->SetFloat(key, volume);
}

void FollowSlider(const Slider* slider, AudioPlayer* player) {
    if (slider && player) player->SetVolume(slider->value());
}

}  // namespace kivo
