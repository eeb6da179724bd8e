// The page's sound: each audio player's voice a Web Audio buffer source with its own gain, the clips turned
// into audio buffers once and kept for the run (clips are assets, which live as long).
//
// Implements: play from the start (looping sample-exact, as the buffer source loops), volume, stop, and
// pausing everything while the page is hidden. Does not: mix itself (the browser mixes the voices). A
// browser keeps its sound off until the user first touches the page; the voices started before then
// play from that moment on. Without Web Audio the page stays silent and says so once.
#pragma once

#include "host/services/audio_output.h"

namespace kivo::web {

class WebAudioOutput : public AudioOutput {
  public:
    void Play(const void* voice, const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(const void* voice, float volume) override;
    void Stop(const void* voice) override;
    // Holds every voice where it is (the page hidden) until unpaused.
    void SetPaused(bool paused);
};

}  // namespace kivo::web
