// Checking sprite sheets, and generated stand-in sheets.
#include "host/sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace kivo {

// Builds sprite sheets in two ways. Create takes a finished atlas and stops with an error at the
// first sprite that breaks a rule. StandIn needs only names and sizes: it places the sprites in
// rows, paints each rectangle in a colour drawn from its name, and makes the sheet directly,
// without passing through Create.
Result<std::shared_ptr<SpriteSheet>> SpriteSheet::Create(std::string name,
                                                         std::shared_ptr<const Texture> atlas,
                                                         std::vector<Sprite> sprites) {
    using R = Result<std::shared_ptr<SpriteSheet>>;
    const std::string where = "sprite sheet '" + name + "'";
    if (!atlas || atlas->width() <= 0 || atlas->height() <= 0)
        return R::Error(where + " has no atlas picture");
    std::set<std::string> seen;
    for (const Sprite& s : sprites) {
        const std::string sprite = where + ": sprite '" + s.name + "'";
        if (s.name.empty()) return R::Error(where + ": a sprite without a name");
        if (!seen.insert(s.name).second) return R::Error(sprite + " is listed twice");
        // In 64 bits: x + width of two ints near INT_MAX would wrap and pass.
        if (s.width <= 0 || s.height <= 0 || s.x < 0 || s.y < 0 ||
            std::int64_t(s.x) + s.width > atlas->width() || std::int64_t(s.y) + s.height > atlas->height())
            return R::Error(sprite + ": the rectangle (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
                            ", " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                            ") is not inside the " + std::to_string(atlas->width()) + " x " +
                            std::to_string(atlas->height()) + " atlas");
        // Only finiteness is required, so a pivot outside the sprite's rectangle is accepted.
        if (!std::isfinite(s.pivot.x) || !std::isfinite(s.pivot.y))
            return R::Error(sprite + ": the pivot is not a number");
    }
    return std::make_shared<SpriteSheet>(std::move(name), std::move(atlas), std::move(sprites));
}

std::shared_ptr<SpriteSheet> SpriteSheet::StandIn(std::string name, std::vector<Sprite> sizes) {
    // Shelves: left to right until a row would pass kRowWidth, then a new row below the tallest sprite.
    constexpr int kRowWidth = 1024;
    // The atlas size starts at 1 x 1, so an empty list still gives a picture with a pixel.
    int x = 0, y = 0, rowHeight = 0, atlasWidth = 1, atlasHeight = 1;
    for (Sprite& s : sizes) {
        // A zero or negative size becomes 1, so x moves on after each sprite and no two share a
        // place.
        s.width = std::max(s.width, 1);
        s.height = std::max(s.height, 1);
        // With widths 600, 500 and 300, the second would reach 1100 and opens a new row, where the
        // third ends at 800. The x > 0 test lets a sprite wider than the row stand at its start,
        // and the atlas widens to fit it.
        if (x > 0 && x + s.width > kRowWidth) {
            y += rowHeight;
            x = rowHeight = 0;
        }
        // The place is written into the sprite itself, so the painting below and the finished
        // sheet use the same rectangle.
        s.x = x;
        s.y = y;
        x += s.width;
        rowHeight = std::max(rowHeight, s.height);
        atlasWidth = std::max(atlasWidth, x);
        atlasHeight = std::max(atlasHeight, y + rowHeight);
    }
    RgbaImage atlas(atlasWidth, atlasHeight);
    for (const Sprite& s : sizes) {
        // FNV-1a of the name: the same colour on every machine.
        std::uint32_t h = 2166136261u;
        for (unsigned char c : s.name) h = (h ^ c) * 16777619u;
        // Each channel takes different bits of the hash and lands in 64 to 223, neither black nor
        // white; alpha is fully opaque.
        const std::uint8_t colour[4] = {std::uint8_t(64 + h % 160), std::uint8_t(64 + (h >> 8) % 160),
                                        std::uint8_t(64 + (h >> 16) % 160), 255};
        for (int row = s.y; row < s.y + s.height; ++row)
            for (int col = s.x; col < s.x + s.width; ++col) std::copy(colour, colour + 4, atlas.At(col, row));
    }
    return std::make_shared<SpriteSheet>(std::move(name), std::make_shared<RgbaTexture>(std::move(atlas)),
                                         std::move(sizes));
}

}  // namespace kivo
