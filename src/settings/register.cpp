// The settings component types by layout name.
#include "settings/register.h"

#include "settings/another_audio_manager.h"
#include "settings/audio_manager.h"
#include "settings/choose_language.h"

namespace kivo {

void RegisterSettingsComponents(ComponentRegistry& registry) {
    registry.Register<AudioManager>();
    registry.Register<AnotherAudioManager>();
    registry.Register<ChooseLanguage>();
}

}  // namespace kivo
