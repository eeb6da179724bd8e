// Mixing the audio players' voices into one stereo stream: each voice a clip from its start at a volume,
// resampled to the output rate; a voice ends with its clip, or a looping one goes on from the clip's start
// in the same output frame, sample-exact (its last sample is interpolated towards its first).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "host/assets.h"

namespace kivo {

class AudioMixer {
  public:
    explicit AudioMixer(int outputRate) : outputRate_(outputRate) {}

    // The clip must outlive its voice: clips are assets, which live for the run.
    void Play(const void* voice, const AudioClip& clip, float volume, bool loop = false);
    void SetVolume(const void* voice, float volume);
    void Stop(const void* voice);
    // Adds nothing and writes the sum of the voices into `frames` stereo frames (left, right), each sample
    // within -1..1; voices whose clips are over are dropped.
    void Mix(float* out, std::size_t frames);
    std::size_t voices() const { return voices_.size(); }

  private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0;  // in the clip's samples
        float volume = 1;
        bool loop = false;
    };
    int outputRate_;
    std::map<const void*, Voice> voices_;
};

}  // namespace kivo
