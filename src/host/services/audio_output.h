// Where audio players send their sound.
#pragma once

#include "host/assets.h"

namespace kivo {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts `clip` from its beginning on the voice `voice` (one per player), replacing what it played; a
    // looping voice goes on from the clip's first sample after its last, until it is stopped.
    virtual void Play(const void* voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(const void* voice, float volume) = 0;
    virtual void Stop(const void* voice) = 0;
};

}  // namespace kivo
