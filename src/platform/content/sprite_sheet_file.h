// Reads a sprite sheet of the content folder: <name>.json (the sprite list) and the atlas it names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/result.h"
#include "host/services/file_system.h"
#include "host/sprite_sheet.h"

namespace kivo {

// A sprite list as written: the atlas's file name beside the list, its size and the sprites.
struct SpriteList {
    std::string atlas;
    int width = 0, height = 0;
    std::vector<Sprite> sprites;
};

Result<std::shared_ptr<SpriteSheet>> ReadSpriteSheet(const std::string& name, const std::string& folder);
// The list from its bytes; `file` names them in the error. The sprites are not yet checked against the
// atlas (SpriteSheet::Create does that).
Result<SpriteList> ParseSpriteList(const std::string& file, const Bytes& bytes);

}  // namespace kivo
