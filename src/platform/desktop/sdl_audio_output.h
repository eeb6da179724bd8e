// The desktop's sound: the audio players mixed into one SDL2 output device. Without a sound device the
// program stays silent and says so once.
#pragma once

#include <cstdint>

#include "host/services/audio_output.h"
#include "platform/desktop/audio_mixer.h"

namespace kivo {

class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr int kRate = 48000;

    // Opens the default device; when there is none, logs one warning and plays nothing.
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Play(const void* voice, const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(const void* voice, float volume) override;
    void Stop(const void* voice) override;
    bool hasDevice() const { return device_ != 0; }
    // Holds every voice where it is (the device plays silence) until unpaused.
    void SetPaused(bool paused);

  private:
    static void Fill(void* self, std::uint8_t* stream, int bytes);
    AudioMixer mixer_{kRate};
    std::uint32_t device_ = 0;
};

}  // namespace kivo
