// Fakes of the host's small services: preferences, permissions, input, audio output and the screen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/services/audio_output.h"
#include "host/services/input.h"
#include "host/services/permissions.h"
#include "host/services/preferences.h"
#include "host/services/screen.h"

namespace kivo::testing {

class FakePreferences : public Preferences {
  public:
    float GetFloat(const std::string& key, float defaultValue) const override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void SetFloat(const std::string& key, float value) override { values[key] = value; }
    bool HasKey(const std::string& key) const override { return values.count(key) != 0; }

    std::map<std::string, float> values;
};

// Grants what is in `granted`; records every request in order.
class FakePermissions : public Permissions {
  public:
    bool HasUserAuthorizedPermission(const std::string& p) const override {
        for (auto& g : granted)
            if (g == p) return true;
        return false;
    }
    void RequestUserPermission(const std::string& p) override { requests.push_back(p); }

    std::vector<std::string> granted;
    std::vector<std::string> requests;
};

// Reports `state` every frame; tests change it between frames.
class FakeInput : public InputSource {
  public:
    InputState Poll() override { return state; }
    void Hold(KeyCode k) { state.keysHeld.push_back(k); }
    void ReleaseKeys() { state.keysHeld.clear(); }
    void SetTouches(std::vector<Touch> touches) { state.touches = std::move(touches); }

    InputState state;
};

class FakeAudioOutput : public AudioOutput {
  public:
    struct Played {
        const void* voice;
        std::string clip;
        float volume;
        bool loop;
    };
    void Play(const void* voice, const AudioClip& clip, float volume, bool loop) override {
        played.push_back({voice, clip.name(), volume, loop});
    }
    void SetVolume(const void*, float) override {}
    void Stop(const void*) override {}

    std::vector<Played> played;
};

// A screen of a set size held in a set orientation; portrait 1080 × 2400 at first.
class FakeScreen : public Screen {
  public:
    int width() const override { return widthPixels; }
    int height() const override { return heightPixels; }
    ScreenOrientation orientation() const override { return held; }
    void Hold(ScreenOrientation o, int w, int h) {
        held = o;
        widthPixels = w;
        heightPixels = h;
    }

    ScreenOrientation held = ScreenOrientation::Portrait;
    int widthPixels = 1080, heightPixels = 2400;
};

}  // namespace kivo::testing
