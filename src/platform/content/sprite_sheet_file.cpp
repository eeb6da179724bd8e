// Sprite list JSON: {"atlas": file, "width", "height", "sprites": [{name, x, y, width, height, pivot}]},
// rectangles from the atlas's top-left corner, pivots as fractions from the rectangle's lower-left corner.
#include "platform/content/sprite_sheet_file.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/content/content_file.h"
#include "platform/content/picture_file.h"

namespace kivo {
namespace {

// nlohmann's get<int> wraps a larger number silently; a rectangle must be what the file says.
int IntField(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = object.at(key);
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type. 3000000000 is refused, as is 1.0, which is stored as a float; -5
    // passes, since only the range of int is tested here.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                          : value.is_number_integer() &&
                                value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) throw std::out_of_range(std::string("'") + key + "' is not a whole number of pixels");
    return value.get<int>();
}

}  // namespace

Result<SpriteList> ParseSpriteList(const std::string& file, const Bytes& bytes) {
    using R = Result<SpriteList>;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Runs on the raw text ahead of the parse, so a text it refuses never gets built into a tree.
    if (Status depth = CheckJsonDepth(text); !depth)
        return R::Error(file + ": not a sprite list (" + depth.message() + ")");
    SpriteList list;
    // One handler covers the whole reading: bad syntax, a missing key, a wrong type and IntField's
    // range error all throw, and the half-filled list is dropped for an error naming the file.
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        list.atlas = json.at("atlas").get<std::string>();
        list.width = IntField(json, "width");
        list.height = IntField(json, "height");
        for (const auto& s : json.at("sprites")) {
            Sprite sprite;
            sprite.name = s.at("name").get<std::string>();
            sprite.x = IntField(s, "x");
            sprite.y = IntField(s, "y");
            sprite.width = IntField(s, "width");
            sprite.height = IntField(s, "height");
            // A pivot with fewer than two numbers throws from at(); elements after the second are
            // ignored.
            sprite.pivot = {s.at("pivot").at(0).get<float>(), s.at("pivot").at(1).get<float>()};
            list.sprites.push_back(std::move(sprite));
        }
    } catch (const std::exception& e) {
        return R::Error(file + ": not a sprite list (" + e.what() + ")");
    }
    // ReadSpriteSheet appends this name to the list's folder, so it may not lead elsewhere:
    // "ui.png" passes, "../ui.png" and "sub/ui.png" do not. The test for ".." looks anywhere in
    // the name, so "a..b.png" is refused too.
    if (list.atlas.empty() || list.atlas.find('/') != std::string::npos ||
        list.atlas.find('\\') != std::string::npos || list.atlas.find("..") != std::string::npos)
        return R::Error(file + ": the atlas must be a file name beside the list, got '" + list.atlas + "'");
    return list;
}

Result<std::shared_ptr<SpriteSheet>> ReadSpriteSheet(const std::string& name, const std::string& folder) {
    using R = Result<std::shared_ptr<SpriteSheet>>;
    const std::string listFile = folder + "/" + name + ".json";
    auto bytes = ReadContentFile(listFile, kMaxListBytes);
    if (!bytes) return bytes.status();
    // The list has to be read first, because it names the atlas to open.
    auto list = ParseSpriteList(listFile, *bytes);
    if (!list) return list.status();
    const std::string atlasFile = folder + "/" + list->atlas;
    auto atlas = ReadRgbaPng(atlasFile);
    if (!atlas) return atlas.status();
    // The rectangles are in pixels of the atlas the list was written for. If the list says 1088 x
    // 1032 and the picture is 1024 x 1024, they would cut out the wrong parts, so the pair is
    // refused.
    if (atlas->width != list->width || atlas->height != list->height)
        return R::Error(atlasFile + ": is " + std::to_string(atlas->width) + " x " +
                        std::to_string(atlas->height) + ", its list says " + std::to_string(list->width) +
                        " x " + std::to_string(list->height));
    auto sheet =
        SpriteSheet::Create(name, std::make_shared<RgbaTexture>(std::move(*atlas)), std::move(list->sprites));
    if (!sheet) return R::Error(listFile + ": " + sheet.message());
    return sheet;
}

}  // namespace kivo
