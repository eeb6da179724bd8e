// The sound players' mix: volumes, voices summed and replaced, clips resampled and ended; no device is
// silence with one warning.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/services/debug_log.h"
#include "platform/desktop/audio_mixer.h"
#include "platform/desktop/sdl_audio_output.h"

namespace kivo {
namespace {

AudioClip Constant(float value, int rate, std::size_t samples) {
    return AudioClip("tone", rate, std::vector<float>(samples, value));
}

std::vector<float> Mix(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames, 9.f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, SumsVoicesAtTheirVolumesAndClipsTheSum) {
    const AudioClip music = Constant(0.5f, 48000, 48000), click = Constant(0.4f, 48000, 48000);
    AudioMixer mixer(48000);
    int a = 0, b = 0;
    mixer.Play(&a, music, 0.5f);
    mixer.Play(&b, click, 1.f);
    auto out = Mix(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.4f);
    EXPECT_FLOAT_EQ(out[1], out[0]);  // both channels
    mixer.SetVolume(&b, 0);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.25f);
    mixer.Stop(&a);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.f);

    const AudioClip loud = Constant(0.9f, 48000, 100);
    mixer.Play(&a, loud, 1);
    mixer.Play(&b, loud, 1);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1.f);
}

TEST(AudioMixer, PlayingAgainOnAVoiceRestartsItAndAClipEndsAtItsLength) {
    // 0.1 s at 24 kHz lasts 4800 frames at 48 kHz.
    std::vector<float> ramp(2400);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 2400;
    const AudioClip clip("ramp", 24000, ramp);
    AudioMixer mixer(48000);
    int voice = 0;
    mixer.Play(&voice, clip, 1);
    auto first = Mix(mixer, 1000);
    EXPECT_NEAR(first[2 * 999], 999.f / 2 / 2400, 1e-4f);
    mixer.Play(&voice, clip, 1);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.f);
    EXPECT_EQ(mixer.voices(), 1u);
    auto rest = Mix(mixer, 5000);
    EXPECT_GT(rest[2 * 4790], 0.9f);
    EXPECT_FLOAT_EQ(rest[2 * 4810], 0.f);
    EXPECT_EQ(mixer.voices(), 0u);
}

TEST(SdlAudioOutput, WithoutASoundDeviceIsSilentWithOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    RecordingLog log;
    Debug::SetSink(&log);
    {
        SdlAudioOutput output;
        const AudioClip clip = Constant(0.5f, 48000, 10);
        int voice = 0;
        output.Play(&voice, clip, 1);
        output.SetVolume(&voice, 0.5f);
        output.Stop(&voice);
        EXPECT_FALSE(output.hasDevice());
    }
    Debug::SetSink(nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("no sound device"));
}

}  // namespace
}  // namespace kivo
