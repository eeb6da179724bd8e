// The voice mixer.
#include "platform/desktop/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace kivo {

// Voices live in a map keyed by an opaque pointer, so playing on a key already in use replaces its
// voice and starts from position 0. Mix moves each voice's fractional position on and drops
// finished ones. All calls share the map without a lock, so the caller must keep them from
// overlapping.
void AudioMixer::Play(const void* voice, const AudioClip& clip, float volume, bool loop) {
    voices_[voice] = {&clip, 0, std::clamp(volume, 0.f, 1.f), loop && !clip.samples().empty()};
}

void AudioMixer::SetVolume(const void* voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = std::clamp(volume, 0.f, 1.f);
}

void AudioMixer::Stop(const void* voice) {
    voices_.erase(voice);
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const std::vector<float>& samples = v.clip->samples();
        // A 22050 Hz clip at 44100 Hz output steps 0.5, so every second frame falls halfway
        // between two samples.
        const double step = outputRate_ > 0 ? double(v.clip->sampleRate()) / outputRate_ : 0;
        const std::size_t n = samples.size();
        std::size_t f = 0;
        for (; f < frames && step > 0; ++f) {
            // A step longer than the clip can pass its end more than once, hence a loop. Play
            // clears the flag for empty clips, where this would never finish.
            if (v.loop)
                while (v.position >= double(n)) v.position -= double(n);
            const std::size_t i = std::size_t(v.position);
            if (i >= n) break;
            const float t = float(v.position - double(i));
            const float next = i + 1 < n ? samples[i + 1] : v.loop ? samples[0] : samples[i];
            const float s = (samples[i] + (next - samples[i]) * t) * v.volume;
            out[2 * f] += s;
            out[2 * f + 1] += s;
            v.position += step;
        }
        if (step <= 0 || (!v.loop && std::size_t(v.position) >= n))
            it = voices_.erase(it);
        else
            ++it;
    }
    for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace kivo
