// Reads and checks content/cast.json.
#include "cast.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace kivo::content {
namespace {

using nlohmann::json;

// Turns the cast JSON into a checked Cast and expands it into the list of printed markers.
// LoadCast parses the file and hands each entry to ParseCharacter, which converts colours through
// ParseColor and tests the shape words against ShapeChoices. The first bad value ends the load
// with a message that starts with the file name, so a caller gets either the whole cast or an
// error. Markers works later, from the loaded counts alone.
struct Choice {
    const char* field;
    std::vector<std::string> allowed;
};

// The order here must match the fields array in ParseCharacter, which pairs the two by position.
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

Result<Rgb> ParseColor(const std::string& text) {
    // Checking the form first means stoi below cannot throw.
    if (text.size() != 7 || text[0] != '#' ||
        !std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit((unsigned char)c); }))
        return Result<Rgb>::Error("colour '" + text + "' is not of the form #RRGGBB");
    // Scales each pair of hex digits to 0..1: #FF8000 gives 1, 128 / 255 (about 0.502) and 0.
    auto channel = [&](int at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
    return Rgb{channel(1), channel(3), channel(5)};
}

// A missing key or a wrong JSON type throws from at() or get(), and LoadCast catches it. The token
// is read early because the error messages below name the character by it.
Result<Character> ParseCharacter(const json& j) {
    Character c;
    c.index = j.at("index").get<int>();
    c.token = j.at("token").get<std::string>();
    c.fragment = j.at("fragment").get<std::string>();
    c.displayName = j.at("displayName").get<std::string>();
    c.cards = j.at("cards").get<int>();
    c.tattoos = j.at("tattoos").get<int>();
    const json& colors = j.at("colors");
    Rgb* targets[] = {&c.body, &c.belly, &c.accent, &c.outline};
    const char* names[] = {"body", "belly", "accent", "outline"};
    for (int i = 0; i < 4; ++i) {
        auto color = ParseColor(colors.at(names[i]).get<std::string>());
        if (!color) return Status::Error(c.token + ": colors." + names[i] + ": " + color.message());
        *targets[i] = *color;
    }
    const json& shape = j.at("shape");
    // Entry i receives the value for ShapeChoices()[i], so a new shape word needs a place in both
    // lists.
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
    // Zero is allowed and simply yields no markers of that kind.
    if (c.cards < 0 || c.tattoos < 0) return Status::Error(c.token + ": negative card or tattoo count");
    return c;
}

}  // namespace

// Each marker points into characters, so the list is valid only while this Cast lives and its
// vector is not changed. A token abc with two cards gives Kartu_abc_1 with CD_abc_1, then
// Kartu_abc_2 with CD_abc_2.
std::vector<Marker> Cast::Markers() const {
    std::vector<Marker> markers;
    // Kind is the outer loop, which puts every card ahead of the first tattoo.
    for (MarkerKind kind : {MarkerKind::Card, MarkerKind::Tattoo}) {
        for (const Character& c : characters) {
            int count = kind == MarkerKind::Card ? c.cards : c.tattoos;
            for (int n = 1; n <= count; ++n) {
                std::string rest = c.token + "_" + std::to_string(n);
                markers.push_back({&c, kind, n, (kind == MarkerKind::Card ? "Kartu_" : "Tattoo_") + rest,
                                   (kind == MarkerKind::Card ? "CD_" : "TO_") + rest});
            }
        }
    }
    return markers;
}

Result<Cast> LoadCast(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Result<Cast>::Error(file.string() + ": cannot be opened");
    Cast cast;
    try {
        json root = json::parse(in);
        for (const json& j : root.at("characters")) {
            auto c = ParseCharacter(j);
            if (!c) return Result<Cast>::Error(file.string() + ": " + c.message());
            // The index must equal the position in the array, so gaps, duplicates and reordered
            // entries are refused: the third entry must have index 2.
            if (c->index != int(cast.characters.size()))
                return Result<Cast>::Error(file.string() + ": " + c->token + " has index " +
                                           std::to_string(c->index) + ", expected " +
                                           std::to_string(cast.characters.size()));
            cast.characters.push_back(std::move(*c));
        }
    } catch (const json::exception& e) {
        return Result<Cast>::Error(file.string() + ": " + e.what());
    }
    return cast;
}

}  // namespace kivo::content
