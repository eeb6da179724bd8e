// The SDL audio device and its callback.
#include "platform/desktop/sdl_audio_output.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <string>

#include "host/services/debug_log.h"

namespace kivo {

namespace {

// ALSA writes its own lines to standard error for every device it probes and misses; the output says
// once itself when there is no device. SDL loads ALSA's library itself when it probes it, so the program
// does not link it: when the library is there its error handler is set through the loader (the handle stays
// open, as SDL's does, so the handler stays in place).
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(QuietAlsa);
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    SilenceAlsa();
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
    // Closing the device ends the callbacks, which use mixer_, before that member is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    // One stereo frame is two floats, 8 bytes, so a request of 8192 bytes is 1024 frames.
    output->mixer_.Mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / (2 * sizeof(float)));
}

void SdlAudioOutput::Play(const void* voice, const AudioClip& clip, float volume, bool loop) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.Play(voice, clip, volume, loop);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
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
