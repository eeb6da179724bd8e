// An audio output that plays nothing: the desktop's output until a sound device is wired in.
#pragma once

#include "host/services/audio_output.h"

namespace kivo {

class SilentAudioOutput : public AudioOutput {
  public:
    void Play(const void*, const AudioClip&, float, bool) override {}
    void SetVolume(const void*, float) override {}
    void Stop(const void*) override {}
};

}  // namespace kivo
