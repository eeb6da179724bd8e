// Expands the screen sources: prefabs instanced, roster lists filled from the cast.
#include "screens.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace kivo::content {
namespace {

using json = LayoutJson;
using Vars = std::map<std::string, json>;

// Prefabs instancing prefabs go no deeper than this; deeper is taken for a prefab that instances itself.
constexpr int kMaxPrefabDepth = 8;

// The values keep their JSON types here, so a number stays a number until Text writes it into a
// string. Entries adds a marker's own values to these for cards and tattoos, and Repeat reads
// "figure" back out of them to choose an override, so that key has to stay.
Vars CharacterVars(const Character& c) {
    return {{"token", c.token},    {"fragment", c.fragment}, {"displayName", c.displayName},
            {"figure", c.figure},  {"index", c.index},       {"cards", c.cards},
            {"tattoos", c.tattoos}};
}

// A prefab's values with the instance's over them: components by type, children by name.
void Merge(json& base, const json& over) {
    for (auto& [key, value] : over.items()) {
        const bool list = (key == "components" || key == "children") && base.contains(key) &&
                          base[key].is_array() && value.is_array();
        if (!list) {
            base[key] = value;
            continue;
        }
        const char* id = key == "components" ? "type" : "name";
        // The search runs over the base list as it grows, so if the instance lists two components
        // of one type that the base lacks, the first is appended and the second is merged into it.
        for (const json& item : value) {
            auto same = std::find_if(base[key].begin(), base[key].end(), [&](const json& b) {
                // An item without the id key matches nothing and is appended. That is how a
                // forEach child, which has no "name" beside its "node", gets added to a prefab's
                // children. Names are compared before their texts are filled in, so "{token}"
                // matches "{token}" and not the finished name.
                return item.is_object() && b.is_object() && item.contains(id) && b.contains(id) &&
                       b[id] == item[id];
            });
            if (same == base[key].end())
                base[key].push_back(item);
            else
                Merge(*same, item);
        }
    }
}

// Walks one screen's node tree, handing the values in force down as Vars. Children passes plain
// entries to Node and forEach entries to Repeat, Repeat calls Node for each roster entry, and Node
// returns to Children for its own list. The first error ends the walk and is passed up unchanged.
// The cast, sticker plan and prefab reader are held by reference and must outlive the object.
class Expander {
  public:
    Expander(const std::string& file, const Cast& cast, const StickerPlan& stickers,
             const PrefabReader& prefabs)
        : file_(file), cast_(cast), stickers_(stickers), prefabs_(prefabs) {}

    Result<json> Screen(const json& source) {
        if (!source.is_object() || !source.contains("nodes") || !source["nodes"].is_array())
            return Result<json>::Error(file_ + ": a screen source is an object with a \"nodes\" list");
        // Outside a forEach this is the one value known, so a "{token}" in a plain node is an
        // error.
        Vars vars = {{"defaultStickers", stickers_.defaultList}};
        // The copy carries the screen's other top-level keys through as written, with no texts
        // filled in; "nodes" alone is expanded.
        json out = source;
        out["source"] = file_;
        auto nodes = Children(source["nodes"], vars, "");
        if (!nodes) return nodes.status();
        out["nodes"] = std::move(*nodes);
        return out;
    }

  private:
    Status Fail(const std::string& path, const std::string& message) const {
        return Status::Error(file_ + ": node '" + path + "': " + message);
    }

    // The entries come in the cast's own order, and that order decides which grid cell or "at"
    // position a node gets. A list that is not a string equals none of the three names and ends in
    // the error below.
    Result<std::vector<Vars>> Entries(const json& list, const std::string& path) const {
        std::vector<Vars> out;
        if (list == "characters") {
            for (const Character& c : cast_.characters) out.push_back(CharacterVars(c));
            return out;
        }
        if (list != "cards" && list != "tattoos")
            return Result<std::vector<Vars>>(
                Fail(path, "forEach " + list.dump() + ": the lists are characters, cards and tattoos"));
        const MarkerKind kind = list == "cards" ? MarkerKind::Card : MarkerKind::Tattoo;
        for (const Marker& m : cast_.Markers()) {
            if (m.kind != kind) continue;
            Vars v = CharacterVars(*m.character);
            v["n"] = m.number;
            v["marker"] = m.name;
            v["sprite"] = m.spriteName;
            // The lookup is by marker name, so the plan needs an entry for each marker of the
            // cast, even when no layout uses {stickers}.
            v["stickers"] = stickers_.markers.at(m.name);
            out.push_back(std::move(v));
        }
        return out;
    }

    // Puts the values into every text of `v`; a {"forEach", "value"} object becomes the list.
    Status Substitute(json& v, const Vars& vars, const std::string& path) const {
        // Texts are replaced in place; numbers, booleans and nulls pass through untouched, and so
        // do the keys of an object.
        if (v.is_string()) return Text(v, vars, path);
        if (v.is_array()) {
            for (json& item : v)
                if (Status s = Substitute(item, vars, path); !s) return s;
            return Status::Ok();
        }
        if (!v.is_object()) return Status::Ok();
        if (v.contains("forEach")) {
            if (!v.contains("value")) return Fail(path, "a forEach value needs a \"value\"");
            auto entries = Entries(v["forEach"], path);
            if (!entries) return entries.status();
            json list = json::array();
            for (const Vars& entry : *entries) {
                // The entry's values go over a copy of the outer ones, so an inner forEach can
                // still name outer values, and wins where both have the same name.
                Vars inner = vars;
                for (auto& [k, x] : entry) inner[k] = x;
                // Substitute overwrites what it is given, so each entry starts from a fresh copy
                // of the pattern.
                json item = v["value"];
                if (Status s = Substitute(item, inner, path); !s) return s;
                list.push_back(std::move(item));
            }
            // Done after the loop because the pattern being copied lives inside v.
            v = std::move(list);
            return Status::Ok();
        }
        for (auto& [_, item] : v.items())
            if (Status s = Substitute(item, vars, path); !s) return s;
        return Status::Ok();
    }

    // Copies the text while replacing each {name}: with token "cat" and n 2, "{token}_{n}" becomes
    // "cat_2". The result is a string even when the value is a number, so "{index}" gives "3" and
    // not 3.
    Status Text(json& v, const Vars& vars, const std::string& path) const {
        const std::string text = v.get<std::string>();
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t end = text.find('}', i);
            const bool named = text[i] == '{' && i + 1 < text.size() &&
                               std::isalpha((unsigned char)text[i + 1]) && end != std::string::npos &&
                               std::all_of(text.begin() + i + 1, text.begin() + end,
                                           [](char c) { return std::isalnum((unsigned char)c); });
            // Braces that do not hold a letter followed by letters or digits are ordinary text, so
            // "{0}" and "{a b}" are kept as they are.
            if (!named) {
                out += text[i++];
                continue;
            }
            const std::string name = text.substr(i + 1, end - i - 1);
            auto it = vars.find(name);
            if (it == vars.end()) return Fail(path, "'" + text + "': no value {" + name + "} here");
            if (it->second.is_array()) {
                if (i != 0 || end + 1 != text.size())
                    return Fail(path, "'" + text + "': the list {" + name + "} must be the whole text");
                v = it->second;
                return Status::Ok();
            }
            out += it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
            // Scanning resumes after the closing brace, so braces inside an inserted value are not
            // expanded again.
            i = end + 1;
        }
        v = out;
        return Status::Ok();
    }

    Result<json> Node(json node, const Vars& vars, const std::string& parent) {
        auto pathOf = [&parent](const std::string& name) {
            return parent.empty() ? name : parent + "/" + name;
        };
        std::string prefab;
        // Follows a chain of prefabs from the instance inward, merging what has been gathered so
        // far over each new base. Rounds 0 to 7 each read a prefab; if "prefab" is still there at
        // depth 8, the node fails.
        for (int depth = 0; node.is_object() && node.contains("prefab"); ++depth) {
            const std::string here = pathOf(node.value("name", std::string("?")));
            if (depth == kMaxPrefabDepth)
                return Result<json>(
                    Fail(here, "prefabs nest deeper than " + std::to_string(kMaxPrefabDepth)));
            if (!node["prefab"].is_string()) return Result<json>(Fail(here, "\"prefab\" is a prefab's name"));
            prefab = node["prefab"].get<std::string>();
            auto base = prefabs_(prefab);
            if (!base) return Result<json>(Fail(here, "prefab '" + prefab + "': " + base.status().message()));
            // Removed before merging, so that a "prefab" key seen in the next round comes from the
            // base just read. Left in, it would overwrite the base's key and load the same prefab
            // again.
            node.erase("prefab");
            json merged = std::move(*base);
            Merge(merged, node);
            node = std::move(merged);
        }
        // Checked after the merge because the name may come from the prefab.
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
            return Result<json>(Fail(parent, "a node needs a \"name\""));
        // The name is filled in first, so errors from the other fields give the finished node
        // path.
        if (Status s = Text(node["name"], vars, pathOf(node["name"].get<std::string>())); !s)
            return Result<json>(s);
        const std::string path = pathOf(node["name"].get<std::string>());
        // After a chain, prefab holds the last one read, which is the innermost.
        if (!prefab.empty()) node["source"] = file_ + ", prefab '" + prefab + "'";
        for (auto& [key, value] : node.items()) {
            // Children wait for Children, where a forEach can add values. Filled in here, their
            // {token} would be unknown, and a {"forEach", "node"} entry would be refused for
            // lacking a "value".
            if (key == "children" || key == "name" || key == "source") continue;
            if (Status s = Substitute(value, vars, path); !s) return Result<json>(s);
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) return Result<json>(Fail(path, "\"children\" must be a list"));
            auto children = Children(node["children"], vars, path);
            if (!children) return children;
            node["children"] = std::move(*children);
        }
        return node;
    }

    Result<json> Children(const json& list, const Vars& vars, const std::string& path) {
        json out = json::array();
        for (const json& entry : list) {
            if (!entry.is_object() || !entry.contains("forEach")) {
                auto child = Node(entry, vars, path);
                if (!child) return child;
                out.push_back(std::move(*child));
                continue;
            }
            // Repeat appends to the same list, so repeated nodes keep their place among their
            // siblings.
            if (Status s = Repeat(entry, vars, path, out); !s) return Result<json>(s);
        }
        return out;
    }

    // One node per roster entry, each placed by "grid" or "at" when given.
    Status Repeat(const json& entry, const Vars& vars, const std::string& path, json& out) {
        if (!entry.contains("node") || !entry["node"].is_object())
            return Fail(path, "a forEach child needs a \"node\"");
        auto entries = Entries(entry["forEach"], path);
        if (!entries) return entries.status();
        const json at = entry.value("at", json());
        // The count must match exactly; adding a character to the cast therefore breaks a layout
        // whose "at" list was not extended.
        if (!at.is_null() && (!at.is_array() || at.size() != entries->size()))
            return Fail(path, "forEach " + entry["forEach"].dump() + ": \"at\" needs " +
                                  std::to_string(entries->size()) + " positions");
        const json grid = entry.value("grid", json());
        for (std::size_t i = 0; i < entries->size(); ++i) {
            Vars inner = vars;
            for (auto& [k, x] : (*entries)[i]) inner[k] = x;
            json node = entry["node"];
            if (entry.contains("byFigure")) {
                const std::string figure = (*entries)[i].at("figure").get<std::string>();
                // Merged before Node runs, so an override may change anything in the node, its
                // prefab included, and its texts are filled in like the rest.
                if (entry["byFigure"].contains(figure)) Merge(node, entry["byFigure"][figure]);
            }
            auto child = Node(std::move(node), inner, path);
            if (!child) return child.status();
            json position;
            if (!at.is_null()) position = at[i];
            // With both "at" and "grid" given, the grid wins.
            if (!grid.is_null()) {
                const int columns = grid.value("columns", 0);
                if (columns <= 0 || !grid.contains("origin") || !grid.contains("step"))
                    return Fail(path, "a grid needs \"columns\", \"origin\" and \"step\"");
                // Cells fill row by row. With 3 columns, entry 4 is at column 1, row 1; origin
                // [10, 20] and step [100, -50] then give [110, -30].
                const double col = double(int(i) % columns), row = double(int(i) / columns);
                position = {grid["origin"][0].get<double>() + col * grid["step"][0].get<double>(),
                            grid["origin"][1].get<double>() + row * grid["step"][1].get<double>()};
            }
            if (!position.is_null()) {
                // The position is set on the expanded child, since its RectTransform may come from
                // a prefab. A child without components gives an empty range here and so the error
                // below.
                json& components = (*child)["components"];
                auto rect = std::find_if(components.begin(), components.end(), [](const json& c) {
                    return c.value("type", "") == "RectTransform";
                });
                if (rect == components.end())
                    return Fail(path + "/" + (*child)["name"].get<std::string>(),
                                "placed by the forEach but has no RectTransform");
                (*rect)["anchoredPosition"] = position;
            }
            out.push_back(std::move(*child));
        }
        return Status::Ok();
    }

    std::string file_;
    const Cast& cast_;
    const StickerPlan& stickers_;
    const PrefabReader& prefabs_;
};

Result<json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Result<json>::Error(file.string() + ": cannot be opened");
    try {
        // The parser throws on bad input; the catch turns that into an error naming the file.
        return json::parse(in);
    } catch (const json::exception& e) {
        return Result<json>::Error(file.string() + ": not valid JSON: " + e.what());
    }
}

}  // namespace

Result<json> ExpandScreen(const std::string& file, const json& source, const Cast& cast,
                          const StickerPlan& stickers, const PrefabReader& prefabs) {
    return Expander(file, cast, stickers, prefabs).Screen(source);
}

Status WriteScreens(const std::filesystem::path& layouts, const Cast& cast, const StickerPlan& stickers,
                    const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    const PrefabReader prefabs = [&](const std::string& name) -> Result<json> {
        // A prefab name is a bare file stem inside prefabs/, so separators and ".." are refused
        // before a path is built.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
            name.find("..") != std::string::npos)
            return Result<json>::Error("'" + name + "' is not a prefab name");
        return ReadJson(layouts / "prefabs" / (name + ".json"));
    };
    std::error_code error;
    // The output folder is emptied first so that a screen whose source was removed does not
    // linger. It must not be the layouts folder or hold it, as the sources are read afterwards.
    fs::remove_all(out, error);
    fs::create_directories(out, error);
    if (error) return Status::Error(out.string() + ": " + error.message());
    std::vector<fs::path> files;
    // The iterator does not descend, so the files in prefabs/ are not taken for screens. A failed
    // step ends the loop and is reported after it.
    for (fs::directory_iterator it(layouts, error); !error && it != fs::directory_iterator();
         it.increment(error))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (error) return Status::Error(layouts.string() + ": " + error.message());
    // Directory order is unspecified; sorting makes the order of work, and which error comes
    // first, repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        auto source = ReadJson(file);
        if (!source) return source.status();
        auto screen = ExpandScreen(file.string(), *source, cast, stickers, prefabs);
        if (!screen) return screen.status();
        std::ofstream o(out / file.filename());
        o << screen->dump(1) << "\n";
        if (!o) return Status::Error((out / file.filename()).string() + ": cannot be written");
    }
    return Status::Ok();
}

}  // namespace kivo::content
