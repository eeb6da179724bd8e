// Plays one sound clip at a volume through the audio output.
#pragma once

#include <memory>
#include <string_view>

#include "host/assets.h"
#include "host/schema.h"

namespace kivo {

class AudioPlayer : public Component {
  public:
    static constexpr std::string_view kTypeName = "AudioPlayer";
    static void Describe(Schema<AudioPlayer>& s) {
        s.Field("clip", &AudioPlayer::clip)
            .Field("volume", &AudioPlayer::volume_)
            .Field("mute", &AudioPlayer::mute)
            .Field("loop", &AudioPlayer::loop)
            .Field("playOnAwake", &AudioPlayer::playOnAwake);
    }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Plays the clip from its start (a player without a clip stays silent).
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float volume() const { return volume_; }
    // Volume from 0 to 1.
    void SetVolume(float v);
    // Times Play was called, for anyone who needs to know a sound was started.
    int playCount() const { return playCount_; }

    std::shared_ptr<AudioClip> clip;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

  private:
    float volume_ = 1;
    bool playing_ = false;
    float position_ = 0;
    int playCount_ = 0;
};

}  // namespace kivo
