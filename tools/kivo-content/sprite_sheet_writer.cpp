// Row packing of sprites onto one atlas, and the sheet's sprite list.
#include "sprite_sheet_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "canvas.h"

namespace kivo::content {
namespace {

constexpr int kPadding = 2;  // keeps a sprite's filtered edge from sampling its neighbour

// Top-left corner of a sprite in atlas pixels. The padding lies to its right and below, outside
// the sprite's own size.
struct Placement {
    int x, y;
};

}  // namespace

Status WriteSpriteSheet(const std::string& sheet, const std::vector<SpriteRecipe>& sprites,
                        const std::filesystem::path& folder) {
    double area = 0;
    int widest = 0;
    for (const SpriteRecipe& s : sprites) {
        area += double(s.width + kPadding) * (s.height + kPadding);
        widest = std::max(widest, s.width + kPadding);
    }
    // Aims for a roughly square atlas with 15% spare area for gaps, rounded up to a multiple of
    // 64: an area of 100000 gives a root of about 339 and a width of 384. Taking at least the
    // widest sprite guarantees that each one fits in an empty row.
    int atlasWidth = std::max(widest, int(std::ceil(std::sqrt(area * 1.15) / 64)) * 64);
    // Rows fill best tallest first; the list keeps the order given.
    std::vector<size_t> order(sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted, not the sprites, and the stable sort keeps equal heights in the given
    // order, so the same input packs the same way.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sprites[a].height > sprites[b].height; });
    std::vector<Placement> places(sprites.size());
    int x = 0, y = 0, rowHeight = 0;
    for (size_t i : order) {
        const SpriteRecipe& s = sprites[i];
        if (x + s.width + kPadding > atlasWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        places[i] = {x, y};
        x += s.width + kPadding;
        rowHeight = std::max(rowHeight, s.height + kPadding);
    }
    // y moves only when a row wraps, so the last row's height is still to be added.
    int atlasHeight = y + rowHeight;

    Canvas atlas(atlasWidth, atlasHeight, true);
    nlohmann::ordered_json list = {{"atlas", sheet + ".png"}, {"width", atlasWidth}, {"height", atlasHeight}};
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // Drawing follows the given order, not the packing order; places is indexed by the sprite's
    // position in the list.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRecipe& s = sprites[i];
        cairo_t* cr = atlas.cr();
        cairo_save(cr);
        // The recipe draws from (0, 0) at its own size. The clip keeps overflowing art out of the
        // padding and the neighbours, and the restore undoes both for the next sprite.
        cairo_translate(cr, places[i].x, places[i].y);
        cairo_rectangle(cr, 0, 0, s.width, s.height);
        cairo_clip(cr);
        cairo_new_path(cr);
        s.draw(cr);
        cairo_restore(cr);
        entries.push_back({{"name", s.name},
                           {"x", places[i].x},
                           {"y", places[i].y},
                           {"width", s.width},
                           {"height", s.height},
                           {"pivot", {s.pivotX, s.pivotY}}});
    }
    list["sprites"] = entries;
    // The image goes first, so a failed PNG returns before the list is touched.
    Status written = atlas.WritePng(folder / (sheet + ".png"));
    if (!written) return written;
    std::ofstream out(folder / (sheet + ".json"));
    out << list.dump(2) << "\n";
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out) return Status::Error((folder / (sheet + ".json")).string() + ": cannot be written");
    return Status::Ok();
}

}  // namespace kivo::content
