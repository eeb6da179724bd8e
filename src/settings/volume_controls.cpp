// Toggle coupling and stored volumes.
#include "settings/volume_controls.h"

#include "host/node.h"
#include "host/services/preferences.h"
#include "host/services/services.h"
#include "host/ui/touch_area.h"

namespace kivo {

namespace {
// The slider's handle area (its third child) takes touches only while the sound is on.
void LockWhileOff(const Slider& slider, bool on) {
    Node* handleArea = slider.node().GetChild(2);
    TouchArea* touch = handleArea ? handleArea->GetComponent<TouchArea>() : nullptr;
    if (touch) touch->raycastTarget = on;
}
}  // namespace

void CoupleToggleToSlider(const Toggle* toggle, AudioPlayer* player, Slider* slider) {
    if (!toggle) return;
    const bool on = toggle->isOn();
    if (player) player->SetVolume(on ? 1.0f : 0.0f);
    if (!slider) return;
    // Set without the slider's own change bindings, so a toggle never stores a volume through them.
    slider->SetValueWithoutNotify(on ? 1.0f : 0.0f);
    LockWhileOff(*slider, on);
}

void ShowToggleForVolume(Toggle* toggle, const Slider* slider) {
    if (!toggle || !slider) return;
    const bool on = slider->value() > 0;
    toggle->SetIsOnWithoutNotify(on);
    LockWhileOff(*slider, on);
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
