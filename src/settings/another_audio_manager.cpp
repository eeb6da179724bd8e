// Audio settings stored on request.
#include "settings/another_audio_manager.h"

#include "host/node.h"
#include "host/scene.h"
#include "settings/volume_controls.h"

namespace kivo {

void AnotherAudioManager::Awake() {
    Node* music = scene().Find("BGM");
    BGM = music ? music->GetComponent<AudioPlayer>() : nullptr;
}

void AnotherAudioManager::ChangeToggleBGM() {
    CoupleToggleToSlider(ToggleBGM.get(), BGM.get(), SliderBGM.get());
}
void AnotherAudioManager::ChangeToggleSFX() {
    CoupleToggleToSlider(ToggleSFX.get(), SFX.get(), SliderSFX.get());
}
void AnotherAudioManager::ChangeSliderBGM() {
    FollowSlider(SliderBGM.get(), BGM.get());
}
void AnotherAudioManager::ChangeSliderSFX() {
    FollowSlider(SliderSFX.get(), SFX.get());
}

void AnotherAudioManager::SaveVolume() {
    if (SliderBGM) StoreVolume(services(), kVolumeBGM, SliderBGM->value());
    if (SliderSFX) StoreVolume(services(), kVolumeSFX, SliderSFX->value());
}

void AnotherAudioManager::loadpengaturan() {
    StartRoutine(gantiValue());
}

Routine AnotherAudioManager::gantiValue() {
    co_await WaitForSeconds{0.6};
    co_await WaitForEndOfFrame{};
    co_await WaitForEndOfFrame{};
    LoadStoredVolumes();
}

// The sliders are set without their change bindings (a reload is not a move to store). The toggles are not
// stored: each is shown as its volume says, so a volume stored at 0 (the sound switched off) comes back with
// its toggle off and its slider locked, never as a silent sound whose toggle reads on.
void AnotherAudioManager::LoadStoredVolumes() {
    if (SliderBGM) SliderBGM->SetValueWithoutNotify(StoredVolume(services(), kVolumeBGM));
    if (SliderSFX) SliderSFX->SetValueWithoutNotify(StoredVolume(services(), kVolumeSFX));
    FollowSlider(SliderBGM.get(), BGM.get());
    FollowSlider(SliderSFX.get(), SFX.get());
    ShowToggleForVolume(ToggleBGM.get(), SliderBGM.get());
    ShowToggleForVolume(ToggleSFX.get(), SliderSFX.get());
}

}  // namespace kivo
