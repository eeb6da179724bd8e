// Sprite list JSON: {"atlas": file, "width", "height", "sprites": [{name, x, y, width, height, pivot}]},
// rectangles from the atlas's top-left corner, pivots as fractions from the rectangle's lower-left corner.
#include "platform/content/sprite_sheet_file.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/content/picture_file.h"

namespace kivo {

// Parses the JSON list into sprites first, then loads the atlas picture it names and compares
// their sizes before building the sheet from both. Each failure returns early with an error naming
// the file concerned, so no partly filled sheet gets out.
Result<std::shared_ptr<SpriteSheet>> ReadSpriteSheet(const std::string& name, const std::string& folder) {
    using R = Result<std::shared_ptr<SpriteSheet>>;
    const std::string listFile = folder + "/" + name + ".json";
    std::ifstream in(listFile);
    if (!in) return R::Error(listFile + ": missing");
    std::vector<Sprite> sprites;
    std::string atlasName;
    int width = 0, height = 0;
    // at() and get() throw on an absent key or a wrong type, so one handler covers bad syntax and
    // bad content alike.
    try {
        nlohmann::json list = nlohmann::json::parse(in);
        atlasName = list.at("atlas").get<std::string>();
        width = list.at("width").get<int>();
        height = list.at("height").get<int>();
        for (const auto& s : list.at("sprites")) {
            Sprite sprite;
            sprite.name = s.at("name").get<std::string>();
            sprite.x = s.at("x").get<int>();
            sprite.y = s.at("y").get<int>();
            sprite.width = s.at("width").get<int>();
            sprite.height = s.at("height").get<int>();
            sprite.pivot = {s.at("pivot").at(0).get<float>(), s.at("pivot").at(1).get<float>()};
            sprites.push_back(std::move(sprite));
        }
    } catch (const nlohmann::json::exception& e) {
        return R::Error(listFile + ": not a sprite list (" + e.what() + ")");
    }
    // Checked before the name is joined to the folder: "../other.png" and "sub/a.png" are refused,
    // so the name cannot lead to another folder.
    if (atlasName.empty() || atlasName.find('/') != std::string::npos ||
        atlasName.find("..") != std::string::npos)
        return R::Error(listFile + ": the atlas must be a file name beside the list, got '" + atlasName +
                        "'");
    auto atlas = ReadRgbaPng(folder + "/" + atlasName);
    if (!atlas) return atlas.status();
    // Rectangles are in atlas pixels, so a picture exported at another size, say 1024 x 1024
    // against a listed 2048 x 2048, would make them cut out the wrong areas.
    if (atlas->width != width || atlas->height != height)
        return R::Error(folder + "/" + atlasName + ": is " + std::to_string(atlas->width) + " x " +
                        std::to_string(atlas->height) + ", its list says " + std::to_string(width) + " x " +
                        std::to_string(height));
    auto sheet =
        SpriteSheet::Create(name, std::make_shared<RgbaTexture>(std::move(*atlas)), std::move(sprites));
    if (!sheet) return R::Error(listFile + ": " + sheet.message());
    return sheet;
}

}  // namespace kivo
