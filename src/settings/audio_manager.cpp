// Audio settings stored on every slider change.
#include "settings/audio_manager.h"

#include "host/services/debug_log.h"
#include "settings/volume_controls.h"

namespace kivo {

// The music starts at its stored volume, whichever screen the run starts on: this component lives on the
// persistent root made by the first screen, and only the main menu's settings panel reads the volumes.
void AudioManager::Start() {
    if (!BGM) return;
    BGM->SetVolume(StoredVolume(services(), kVolumeBGM));
    BGM->Play();
}

void AudioManager::ChangeToggleBGM() {
    Debug::Log("apakek4");
    CoupleToggleToSlider(ToggleBGM.get(), BGM.get(), SliderBGM.get());
}

void AudioManager::ChangeToggleSFX() {
    Debug::Log("apakek1");
    CoupleToggleToSlider(ToggleSFX.get(), SFX.get(), SliderSFX.get());
}

void AudioManager::ChangeSliderBGM() {
    Debug::Log("apakek2");
    // Without a slider there is no value to store, so the stored volume stays. A missing player is
    // skipped inside FollowSlider, and the value is still stored.
    if (!SliderBGM) return;
    FollowSlider(SliderBGM.get(), BGM.get());
    StoreVolume(services(), kVolumeBGM, SliderBGM->value());
}

void AudioManager::ChangeSliderSFX() {
    Debug::Log("apakek3");
    if (!SliderSFX) return;
    FollowSlider(SliderSFX.get(), SFX.get());
    StoreVolume(services(), kVolumeSFX, SliderSFX->value());
}

void AudioManager::ChangedVolume(Slider* ChangedSlider, AudioPlayer* ChangedSound) {
    FollowSlider(ChangedSlider, ChangedSound);
}

void AudioManager::ToggleVolume(Toggle* ChangedToggle, AudioPlayer* ChangedSound) {
    if (ChangedToggle && ChangedSound) ChangedSound->SetVolume(ChangedToggle->isOn() ? 1.0f : 0.0f);
}

}  // namespace kivo
