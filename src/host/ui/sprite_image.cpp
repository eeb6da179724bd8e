// Sprite widget: choosing the sprite by name.
#include "host/ui/sprite_image.h"

#include "host/debug_log.h"
#include "host/node.h"

namespace kivo {

void SpriteImage::SetSprite(const std::string& name) {
    sprite = name;
    if (sheet && !sheet->Find(name))
        Debug::LogWarning("sprite sheet '" + sheet->name() + "' has no sprite '" + name + "' (shown by '" +
                          node().Path() + "')");
}

}  // namespace kivo
