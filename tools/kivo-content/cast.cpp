// Reads and checks content/cast.json.
#include "cast.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace kivo::content {
namespace {

using nlohmann::json;

// One shape field: its key in the JSON and the words accepted for it. ParseCharacter turns down a
// word outside the list, so the drawing code can compare plain strings without a fallback for
// unknown kinds.
struct Choice {
    const char* field;
    std::vector<std::string> allowed;
};

// The rows are paired by position with the fields array in ParseCharacter, so a new or moved row
// needs the same change there. The table is built on the first call and shared by later ones.
const std::vector<Choice>& ShapeChoices() {
    static const std::vector<Choice> choices = {
        {"body", {"round", "tall", "pear", "blocky", "flame", "gown"}},
        {"head", {"merged", "round", "square"}},
        {"ears",
         {"none", "horns", "leaf", "long", "pointy", "unicorn", "tufts", "quills", "antennae", "round",
          "rays"}},
        {"wings", {"none", "feather", "bat", "fairy"}},
        {"tail", {"none", "long", "fluffy", "spiky"}},
        {"pattern", {"none", "stripes", "spots", "gems", "chevrons", "stars", "bolts"}},
        {"eyes", {"normal", "big", "huge", "narrow", "single"}},
    };
    return choices;
}

// Checks length, the leading # and the six hex digits before converting, so the stoi calls below
// cannot meet a character they would throw on.
Result<Rgb> ParseColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#' ||
        !std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit((unsigned char)c); }))
        return Result<Rgb>::Error("colour '" + text + "' is not of the form #RRGGBB");
    // Turns two hex digits into a share of 255: "#FF8000" gives 255/255 = 1.0, 128/255 = about
    // 0.502 and 0.0.
    auto channel = [&](int at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
    return Rgb{channel(1), channel(3), channel(5)};
}

// The fields the program's code tables are made of, each named with its character's place when wrong.
Status ReadText(const json& j, size_t at, const char* field, std::string& value) {
    const std::string where = "character " + std::to_string(at) + ": field '" + field + "'";
    // The test for presence comes first because operator[] on a const json object must not be used
    // with a missing key.
    if (!j.contains(field) || !j[field].is_string()) return Status::Error(where + " must be a text");
    value = j[field].get<std::string>();
    if (value.empty()) return Status::Error(where + " is empty");
    return Status::Ok();
}

Status ReadCount(const json& j, size_t at, const char* field, int& value) {
    // Accepts only integers parsed as unsigned, so -1, 2.5 and "3" are refused while 0 passes.
    if (!j.contains(field) || !j[field].is_number_unsigned())
        return Status::Error("character " + std::to_string(at) + ": field '" + field +
                             "' must be a whole number");
    value = j[field].get<int>();
    return Status::Ok();
}

// Failures leave in two ways: checked fields return an error Status, while at() and get() throw a
// json exception for a missing key or wrong type. A caller must handle both, as LoadCast does.
Result<Character> ParseCharacter(const json& j, size_t at) {
    Character c;
    if (!j.is_object()) return Status::Error("character " + std::to_string(at) + " is not an object");
    // The braced list runs the six reads, left to right, before the loop looks at the first
    // result. With several bad fields, the earliest in the list is the one reported.
    for (Status read :
         {ReadCount(j, at, "index", c.index), ReadText(j, at, "token", c.token),
          ReadText(j, at, "fragment", c.fragment), ReadText(j, at, "displayName", c.displayName),
          ReadCount(j, at, "cards", c.cards), ReadCount(j, at, "tattoos", c.tattoos)})
        if (!read) return read;
    const json& colors = j.at("colors");
    // Targets and names are matched by position, so both arrays must keep the same order.
    Rgb* targets[] = {&c.body, &c.belly, &c.accent, &c.outline};
    const char* names[] = {"body", "belly", "accent", "outline"};
    for (int i = 0; i < 4; ++i) {
        auto color = ParseColor(colors.at(names[i]).get<std::string>());
        if (!color) return Status::Error(c.token + ": colors." + names[i] + ": " + color.message());
        *targets[i] = *color;
    }
    const json& shape = j.at("shape");
    // Same order as the rows of ShapeChoices; a mismatch would store, say, the wings word in the
    // tail field without an error.
    std::string* fields[] = {&c.shape.body, &c.shape.head,    &c.shape.ears, &c.shape.wings,
                             &c.shape.tail, &c.shape.pattern, &c.shape.eyes};
    for (size_t i = 0; i < ShapeChoices().size(); ++i) {
        const Choice& choice = ShapeChoices()[i];
        *fields[i] = shape.at(choice.field).get<std::string>();
        if (std::find(choice.allowed.begin(), choice.allowed.end(), *fields[i]) == choice.allowed.end())
            return Status::Error(c.token + ": shape." + choice.field + " '" + *fields[i] +
                                 "' is not a known kind");
    }
    c.shape.crown = shape.at("crown").get<bool>();
    c.figure = j.at("figure").get<std::string>();
    if (c.figure != "Object3D" && c.figure != "Object2D")
        return Status::Error(c.token + ": figure '" + c.figure + "' is neither Object3D nor Object2D");
    return c;
}

}  // namespace

// Each marker points into this cast's characters vector, so the markers are valid only while the
// cast lives and that vector is not changed.
std::vector<Marker> Cast::Markers() const {
    std::vector<Marker> markers;
    for (MarkerKind kind : {MarkerKind::Card, MarkerKind::Tattoo}) {
        for (const Character& c : characters) {
            int count = kind == MarkerKind::Card ? c.cards : c.tattoos;
            // A count of 0 adds nothing. Token "Abc" with 2 cards gives Kartu_Abc_1 with sprite
            // CD_Abc_1, then Kartu_Abc_2 with CD_Abc_2.
            for (int n = 1; n <= count; ++n) {
                std::string rest = c.token + "_" + std::to_string(n);
                markers.push_back({&c, kind, n, (kind == MarkerKind::Card ? "Kartu_" : "Tattoo_") + rest,
                                   (kind == MarkerKind::Card ? "CD_" : "TO_") + rest});
            }
        }
    }
    return markers;
}

// Stops at the first problem and returns it with the file name in front; a partly read cast is
// never returned.
Result<Cast> LoadCast(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Result<Cast>::Error(file.string() + ": cannot be opened");
    Cast cast;
    try {
        json root = json::parse(in);
        if (!root.is_object() || !root.contains("characters") || !root["characters"].is_array())
            return Result<Cast>::Error(file.string() + ": no list 'characters'");
        if (root["characters"].empty())
            return Result<Cast>::Error(file.string() + ": the list 'characters' is empty");
        for (const json& j : root["characters"]) {
            auto c = ParseCharacter(j, cast.characters.size());
            if (!c) return Result<Cast>::Error(file.string() + ": " + c.message());
            // The vector's size is the position of the entry being read, so indexes must run 0, 1,
            // 2 and so on in file order. This refuses gaps and duplicates, and lets characters[i]
            // be found by its index.
            if (c->index != int(cast.characters.size()))
                return Result<Cast>::Error(file.string() + ": " + c->token + " has index " +
                                           std::to_string(c->index) + ", expected " +
                                           std::to_string(cast.characters.size()));
            cast.characters.push_back(std::move(*c));
        }
    } catch (const json::exception& e) {
        // Gathers malformed JSON as well as the missing keys and wrong types thrown from
        // ParseCharacter.
        return Result<Cast>::Error(file.string() + ": " + e.what());
    }
    return cast;
}

}  // namespace kivo::content
