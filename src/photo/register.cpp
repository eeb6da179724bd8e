// The photo components by layout name.
#include "photo/register.h"

#include "photo/clicked_sticker.h"
#include "photo/delete_sticker.h"
#include "photo/screen_shot_manager.h"
#include "photo/sticker_manager.h"

namespace kivo {

// Adds the four photo component types to the registry passed in; a further photo component needs
// its own line here to be registered.
void RegisterPhotoComponents(ComponentRegistry& registry) {
    registry.Register<ScreenShotManager>();
    registry.Register<StickerManager>();
    registry.Register<ClickedSticker>();
    registry.Register<DeleteSticker>();
}

}  // namespace kivo
