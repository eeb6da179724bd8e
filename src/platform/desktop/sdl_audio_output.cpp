// The SDL audio device and its callback.
#include "platform/desktop/sdl_audio_output.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <string>

#include "host/services/debug_log.h"

namespace kivo {

namespace {

// ALSA writes its own lines to standard error for every device it probes and misses; the output says
// once itself when there is no device.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    snd_lib_error_set_handler(QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("audio: no sound device, playing nothing (") + SDL_GetError() + ")");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* self, Uint8* stream, int bytes) { Fill(self, stream, bytes); };
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        Debug::LogWarning(std::string("audio: no sound device, playing nothing (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->mixer_.Mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / (2 * sizeof(float)));
}

void SdlAudioOutput::Play(const void* voice, const AudioClip& clip, float volume) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.Play(voice, clip, volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::SetVolume(const void* voice, float volume) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.SetVolume(voice, volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::Stop(const void* voice) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.Stop(voice);
    SDL_UnlockAudioDevice(device_);
}

}  // namespace kivo
