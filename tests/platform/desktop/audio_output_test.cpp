// The sound players' mix: volumes, voices summed and replaced, clips resampled and ended; no device is
// silence with one warning.
#include <gtest/gtest.h>

#include <cmath>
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

// A looping clip of whole sine periods, played at its own rate and resampled, sounds on without a gap or a
// step across its loop points: every output sample is the sine at its own time, in every block size.
TEST(AudioMixer, ALoopingClipGoesOnSampleExactAcrossItsLoopPoints) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kClipRate = 44100, kPeriods = 7;
    constexpr double kHz = 441;  // 100 samples a period: the clip is 700 samples, 15.9 ms
    std::vector<float> sine(std::size_t(kClipRate / kHz) * kPeriods);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(0.5 * std::sin(2 * kPi * kHz * i / kClipRate));
    const AudioClip clip("music", kClipRate, sine);
    for (const int outputRate : {44100, 48000}) {
        for (const std::size_t block : {std::size_t(64), std::size_t(1024)}) {
            AudioMixer mixer(outputRate);
            int voice = 0;
            mixer.Play(&voice, clip, 1, true);
            // Over five loop points; linear interpolation of a 100-sample period is within 0.0002 of it.
            const std::size_t total = 5 * sine.size() * std::size_t(outputRate) / kClipRate;
            std::vector<float> rendered;
            while (rendered.size() < total) {
                const std::vector<float> out = Mix(mixer, block);
                for (std::size_t f = 0; f < block; ++f) rendered.push_back(out[2 * f]);
            }
            double worst = 0;
            std::size_t at = 0;
            for (std::size_t f = 0; f < rendered.size(); ++f) {
                const double expected = 0.5 * std::sin(2 * kPi * kHz * double(f) / outputRate);
                if (std::fabs(rendered[f] - expected) > worst) {
                    worst = std::fabs(rendered[f] - expected);
                    at = f;
                }
            }
            EXPECT_LT(worst, 1e-3) << "at " << outputRate << " Hz in blocks of " << block << ": output frame "
                                   << at << " is off by " << worst;
            EXPECT_EQ(mixer.voices(), 1u) << "a looping voice plays until it is stopped";
        }
    }
}

TEST(SdlAudioOutput, WithoutASoundDeviceIsSilentWithOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    RecordingLog log;
    Debug::SetSink(&log);
    {
        SdlAudioOutput output;
        const AudioClip clip = Constant(0.5f, 48000, 10);
        int voice = 0;
        output.Play(&voice, clip, 1, false);
        output.SetPaused(true);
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
