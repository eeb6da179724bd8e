// Sprite sheets on disk: one RGBA atlas PNG and a JSON list of its sprites (see docs/content.md).
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo::content {

struct SpriteRecipe {
    std::string name;
    int width = 0, height = 0;
    // Pivot as fractions of the rectangle from its lower-left corner.
    double pivotX = 0.5, pivotY = 0.5;
    // Draws the sprite from (0, 0) to (width, height) on a transparent ground.
    std::function<void(cairo_t*)> draw;
};

// Packs the sprites in rows in the order given and writes <folder>/<sheet>.png and <folder>/<sheet>.json.
Status WriteSpriteSheet(const std::string& sheet, const std::vector<SpriteRecipe>& sprites,
                        const std::filesystem::path& folder);

}  // namespace kivo::content
