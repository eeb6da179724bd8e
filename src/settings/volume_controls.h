// What both audio settings components share: the stored volume keys and the coupling of an on/off toggle
// to its volume slider and player.
#pragma once

#include <string>

#include "host/ui/audio_player.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"

namespace kivo {

struct Services;

inline const std::string kVolumeBGM = "VolumeBGM";
inline const std::string kVolumeSFX = "VolumeSFX";

// On: the player and the slider go to 1 and the slider's handle area (its third child) takes touches again.
// Off: both go to 0 and the handle area stops taking touches, so the slider cannot be dragged while the
// sound is off. Pieces the layout left out are skipped.
void CoupleToggleToSlider(const Toggle* toggle, AudioPlayer* player, Slider* slider);

// The toggle as the slider's volume shows it: on while there is any sound, off at 0 (the state its own
// switching off leaves), and the slider's handle area locked while it is off. Nothing is called or stored.
// Only the volumes are stored, so this is how a toggle comes back after a restart.
void ShowToggleForVolume(Toggle* toggle, const Slider* slider);

// A stored volume, 1.0 when it was never stored or what is stored is not a number from 0 to 1.
float StoredVolume(const Services& services, const std::string& key);
void StoreVolume(const Services& services, const std::string& key, float volume);

// Sets the player's volume to what the slider holds now.
void FollowSlider(const Slider* slider, AudioPlayer* player);

}  // namespace kivo
