// Audio players as Web Audio voices (web_audio.js does the browser's side).
#include "platform/web/web_audio.h"

#include <algorithm>
#include <cstdint>

extern "C" {
// `clip` names the clip for the browser's cache of audio buffers; its samples are read on its first play.
void kivo_audio_play(std::uintptr_t voice, std::uintptr_t clip, const float* samples, int count, int rate,
                     float volume, int loop);
void kivo_audio_volume(std::uintptr_t voice, float volume);
void kivo_audio_stop(std::uintptr_t voice);
void kivo_audio_pause(int paused);
}

namespace kivo::web {

namespace {

// The sample rates an audio buffer takes (a clip outside them is not played).
constexpr int kLowestRate = 3000, kHighestRate = 768000;

std::uintptr_t Key(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace

void WebAudioOutput::Play(const void* voice, const AudioClip& clip, float volume, bool loop) {
    const auto& samples = clip.samples();
    if (samples.empty() || clip.sampleRate() < kLowestRate || clip.sampleRate() > kHighestRate) {
        Stop(voice);
        return;
    }
    kivo_audio_play(Key(voice), Key(&clip), samples.data(), int(samples.size()), clip.sampleRate(),
                    std::clamp(volume, 0.f, 1.f), loop ? 1 : 0);
}

void WebAudioOutput::SetVolume(const void* voice, float volume) {
    kivo_audio_volume(Key(voice), std::clamp(volume, 0.f, 1.f));
}

void WebAudioOutput::Stop(const void* voice) {
    kivo_audio_stop(Key(voice));
}

void WebAudioOutput::SetPaused(bool paused) {
    kivo_audio_pause(paused ? 1 : 0);
}

}  // namespace kivo::web
