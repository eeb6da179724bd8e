// The screen layouts the program loads, expanded from the hand-written sources in content/layouts/.
//
// A source is a layout (host/layout.h) with three additions, all resolved here:
//   - a node with "prefab": "<name>" starts as a copy of content/layouts/prefabs/<name>.json (one node) and
//     takes the instance's keys over it: components by type (fields replace the prefab's, new types are
//     added), children by name (the same rules, new children are added), any other key replaces;
//   - an entry of a "children" list of the form {"forEach": "<list>", "node": {...}} is one node per entry
//     of the roster list (characters, cards or tattoos, from content/cast.json), with the entry's values
//     put into its texts; "byFigure" gives overrides per character figure, "grid" ({"columns", "origin",
//     "step"}) or "at" (a list of [x, y]) the anchored position of each node's RectTransform;
//   - a field value {"forEach": "<list>", "value": "<text>"} is the list of that text per entry.
// Texts name an entry's values as {token}, {fragment}, {displayName}, {figure}, {index}, {cards},
// {tattoos}, and for cards and tattoos also {n}, {marker} and {sprite}; a text that is exactly
// {stickers} (the marker's sticker list) or {defaultStickers} becomes that list.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "cast.h"
#include "host/result.h"
#include "stickers.h"

namespace kivo::content {

// Layouts keep their keys in the order written, so an expanded screen reads as its source does.
using LayoutJson = nlohmann::ordered_json;

// The node of prefabs/<name>.json.
using PrefabReader = std::function<Result<LayoutJson>(const std::string& name)>;

// Expands one screen's source; errors name `file` and the node path. The result names its source file
// ("source"), so the program's layout errors point at what a person edits.
Result<LayoutJson> ExpandScreen(const std::string& file, const LayoutJson& source, const Cast& cast,
                                const StickerPlan& stickers, const PrefabReader& prefabs);

// Expands every <layouts>/<screen>.json into <out>/<screen>.json.
Status WriteScreens(const std::filesystem::path& layouts, const Cast& cast, const StickerPlan& stickers,
                    const std::filesystem::path& out);

}  // namespace kivo::content
