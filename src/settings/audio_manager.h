// Audio settings that are stored as they change: every slider move sets its player's volume and stores it.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/ui/audio_player.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"

namespace kivo {

class AudioManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "AudioManager";
    static void Describe(Schema<AudioManager>& s) {
        s.Field("BGM", &AudioManager::BGM)
            .Field("SFX", &AudioManager::SFX)
            .Field("SliderBGM", &AudioManager::SliderBGM)
            .Field("SliderSFX", &AudioManager::SliderSFX)
            .Field("ToggleBGM", &AudioManager::ToggleBGM)
            .Field("ToggleSFX", &AudioManager::ToggleSFX)
            .Op("ChangeToggleBGM", &AudioManager::ChangeToggleBGM)
            .Op("ChangeToggleSFX", &AudioManager::ChangeToggleSFX)
            .Op("ChangeSliderBGM", &AudioManager::ChangeSliderBGM)
            .Op("ChangeSliderSFX", &AudioManager::ChangeSliderSFX)
            .Op("ChangedVolume", &AudioManager::ChangedVolume)
            .Op("ToggleVolume", &AudioManager::ToggleVolume);
    }

    // Starts the music; the stored volumes are not read here.
    void Start() override;

    void ChangeToggleBGM();
    void ChangeToggleSFX();
    // Sets the player's volume to its slider's value and stores it ("VolumeBGM" / "VolumeSFX").
    void ChangeSliderBGM();
    void ChangeSliderSFX();
    // Sets the player's volume to the slider's value; stores nothing.
    void ChangedVolume(Slider* ChangedSlider, AudioPlayer* ChangedSound);
    // Full volume when the toggle is on, silence when off; stores nothing.
    void ToggleVolume(Toggle* ChangedToggle, AudioPlayer* ChangedSound);

    Ref<AudioPlayer> BGM;
    Ref<AudioPlayer> SFX;
    Ref<Slider> SliderBGM;
    Ref<Slider> SliderSFX;
    Ref<Toggle> ToggleBGM;
    Ref<Toggle> ToggleSFX;
};

}  // namespace kivo
