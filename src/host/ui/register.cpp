// The host's widget types by layout name.
#include "host/ui/register.h"

#include "host/ui/audio_player.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/slider.h"
#include "host/ui/sprite_image.h"
#include "host/ui/toggle.h"
#include "host/ui/touch_area.h"

namespace kivo {

void RegisterHostComponents(ComponentRegistry& registry) {
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<Slider>();
    registry.Register<AudioPlayer>();
    registry.Register<Label>();
    registry.Register<SpriteImage>();
    registry.Register<TouchArea>();
}

}  // namespace kivo
