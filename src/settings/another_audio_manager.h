// Audio settings that are heard at once but stored only on SaveVolume; the stored values come back when the
// component first runs and, after a short delay, on loadpengaturan, each toggle shown by its volume.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/ui/audio_player.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"

namespace kivo {

class AnotherAudioManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "AnotherAudioManager";
    static void Describe(Schema<AnotherAudioManager>& s) {
        s.Field("SliderBGM", &AnotherAudioManager::SliderBGM)
            .Field("SliderSFX", &AnotherAudioManager::SliderSFX)
            .Field("ToggleBGM", &AnotherAudioManager::ToggleBGM)
            .Field("ToggleSFX", &AnotherAudioManager::ToggleSFX)
            .Field("SFX", &AnotherAudioManager::SFX)
            .Op("ChangeToggleBGM", &AnotherAudioManager::ChangeToggleBGM)
            .Op("ChangeToggleSFX", &AnotherAudioManager::ChangeToggleSFX)
            .Op("ChangeSliderBGM", &AnotherAudioManager::ChangeSliderBGM)
            .Op("ChangeSliderSFX", &AnotherAudioManager::ChangeSliderSFX)
            .Op("SaveVolume", &AnotherAudioManager::SaveVolume)
            .Op("loadpengaturan", &AnotherAudioManager::loadpengaturan);
    }

    // Finds the music player: the one on the node named "BGM".
    void Awake() override;
    // Brings the sliders and players to the stored volumes.
    void Start() override { LoadStoredVolumes(); }

    void ChangeToggleBGM();
    void ChangeToggleSFX();
    void ChangeSliderBGM();
    void ChangeSliderSFX();
    // Stores both sliders' values.
    void SaveVolume();
    // Starts gantiValue and returns at once.
    void loadpengaturan();

    Ref<Slider> SliderBGM;
    Ref<Slider> SliderSFX;
    Ref<Toggle> ToggleBGM;
    Ref<Toggle> ToggleSFX;
    Ref<AudioPlayer> SFX;
    // Looked up when the component is created, not set by the layout.
    Ref<AudioPlayer> BGM;

  private:
    // 0.6 s, then the end of this frame and of the next, then the stored volumes.
    Routine gantiValue();
    void LoadStoredVolumes();
};

}  // namespace kivo
