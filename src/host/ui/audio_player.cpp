// Audio player: hands the clip to the audio output and tracks its playing time.
#include "host/ui/audio_player.h"

#include <algorithm>
#include <cmath>

#include "host/node.h"
#include "host/scene.h"
#include "host/services/audio_output.h"

namespace kivo {

void AudioPlayer::Awake() {
    if (playOnAwake) Play();
}

void AudioPlayer::Play() {
    ++playCount_;
    position_ = 0;
    playing_ = clip != nullptr;
    if (playing_ && services().audio) services().audio->Play(this, *clip, mute ? 0.f : volume_, loop);
}

void AudioPlayer::Stop() {
    // Tested before the flag is cleared, so stopping an idle player sends nothing to the output.
    if (playing_ && services().audio) services().audio->Stop(this);
    playing_ = false;
}

void AudioPlayer::SetVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    if (playing_ && services().audio) services().audio->SetVolume(this, mute ? 0.f : volume_);
}

void AudioPlayer::Update() {
    if (!playing_) return;
    position_ += scene().deltaTime();
    if (position_ < clip->length()) return;
    // A looping clip goes on in the audio output, sample-exact; only the playing time wraps here.
    if (loop) {
        position_ = clip->length() > 0 ? std::fmod(position_, clip->length()) : 0;
    } else {
        playing_ = false;
    }
}

void AudioPlayer::OnDisable() {
    Stop();
}

}  // namespace kivo
