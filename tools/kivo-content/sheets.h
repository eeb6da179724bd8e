// Every sprite sheet of the program: collection pictures, portraits, characters, stickers, face-item
// pictures and the interface.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>

#include "cast.h"
#include "host/result.h"
#include "manifest.h"
#include "stickers.h"

namespace kivo::content {

// Draws a figure with a white die-cut border, as a sticker is cut; shared with the contact sheet.
void DrawCutOut(cairo_t* cr, int width, int height, double border, const std::function<void(cairo_t*)>& art);
// The portrait: the character's head in a round frame, filling (0, 0)..(size, size).
void DrawPortrait(cairo_t* cr, const Character& c, double size);
// One character sticker (a pose of StickerPlan::characterStickers), filling (0, 0)..(size, size).
void DrawCharacterSticker(cairo_t* cr, const Character& c, const std::string& pose, double size);

Status WriteSpriteSheets(const Cast& cast, const StickerPlan& stickers, const std::filesystem::path& folder,
                         Manifest& manifest);

}  // namespace kivo::content
