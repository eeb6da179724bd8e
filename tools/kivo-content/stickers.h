// The sticker source content/stickers.json: the sticker sprites and every marker's sticker list.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cast.h"
#include "host/result.h"

namespace kivo::content {

struct StickerPlan {
    std::vector<std::string> characterStickers;  // poses: each character has <token>_<pose>
    std::vector<std::string> sharedStickers;     // shared sprite names
    std::vector<std::string> defaultList;
    std::map<std::string, std::vector<std::string>> markers;  // marker name -> sticker list
};

// Reads the plan and checks it against the cast: every marker has a list, entry 0 is its character's
// token, and every other entry is a sticker the sheet will hold.
Result<StickerPlan> LoadStickerPlan(const std::filesystem::path& file, const Cast& cast);

}  // namespace kivo::content
