// Reads a sprite sheet of the content folder: <name>.json (the sprite list) and the atlas it names.
#pragma once

#include <memory>
#include <string>

#include "host/result.h"
#include "host/sprite_sheet.h"

namespace kivo {

Result<std::shared_ptr<SpriteSheet>> ReadSpriteSheet(const std::string& name, const std::string& folder);

}  // namespace kivo
