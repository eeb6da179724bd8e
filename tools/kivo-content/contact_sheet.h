// One overview picture of the cast for people: each character's first card, portrait, stickers and model.
#pragma once

#include <filesystem>

#include "cast.h"
#include "host/result.h"
#include "stickers.h"

namespace kivo::content {

Status WriteContactSheet(const Cast& cast, const StickerPlan& stickers, const std::filesystem::path& file);

}  // namespace kivo::content
