// The cast and sticker sources: counts against the collection tables, marker names, and the errors the
// generator gives for broken sources.
#include "cast.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "scan/marker_name.h"
#include "stickers.h"
#include "support/temp_folder.h"

namespace kivo::content {
namespace {

// Loads the shipped cast and sticker sources and checks them against a table written out here, so
// a change to the sources that shifts a count, an index or a name fails. The later tests damage a
// copy of the shipped JSON, write it to a temporary folder and check that the loader refuses it
// with a message saying where the fault lies.
const std::string kSources = std::string(KIVO_SOURCE_DIR) + "/content";

// Reports a failed load with its message and returns an empty cast, so the caller's own checks
// fail instead of a bad result being dereferenced. ASSERT_ macros cannot be used here because the
// function returns a value.
Cast LoadShippedCast() {
    auto cast = LoadCast(kSources + "/cast.json");
    EXPECT_TRUE(cast.ok()) << cast.message();
    return cast.ok() ? *cast : Cast{};
}

// The collection panel's tables: fragment and count per character index.
struct TableRow {
    // The beginning of the character's token, such as "Wisp" for WispBlaze. It is what the panel
    // looks for in sprite names.
    const char* fragment;
    int cards, tattoos;
};
// The position in the array is the character's index, so the order must follow cast.json. The
// columns add up to 30 cards and 70 tattoos.
constexpr TableRow kTables[14] = {{"Zephra", 5, 8}, {"Mosswen", 3, 10}, {"Toffa", 4, 8},  {"Vesper", 5, 8},
                                  {"Opalia", 2, 9}, {"Orvel", 3, 8},    {"Cinder", 1, 5}, {"Wisp", 1, 2},
                                  {"Quilla", 1, 2}, {"Harrowe", 1, 2},  {"Brann", 1, 2},  {"Solenne", 1, 2},
                                  {"Nokta", 1, 2},  {"Helio", 1, 2}};

TEST(Cast, CountsAddUpAndMatchTheCollectionTables) {
    Cast cast = LoadShippedCast();
    ASSERT_EQ(cast.characters.size(), 14u);
    int cards = 0, tattoos = 0;
    for (const Character& c : cast.characters) {
        SCOPED_TRACE(c.token);
        // Indexing is within the 14 rows because the count was asserted above and the loader
        // refuses an index out of order, as the broken-source cases show.
        const TableRow& row = kTables[c.index];
        EXPECT_EQ(c.fragment, row.fragment);
        EXPECT_EQ(c.token.rfind(c.fragment, 0), 0u) << "the token begins with its fragment";
        EXPECT_EQ(c.cards, row.cards);
        EXPECT_EQ(c.tattoos, row.tattoos);
        cards += c.cards;
        tattoos += c.tattoos;
    }
    EXPECT_EQ(cards, 30);
    EXPECT_EQ(tattoos, 70);
}

TEST(Cast, MarkerNamesFollowTheFormAndCountWithTheirOwnCharacter) {
    Cast cast = LoadShippedCast();
    std::vector<Marker> markers = cast.Markers();
    ASSERT_EQ(markers.size(), 100u);
    std::set<std::string> names;
    // The number starts at 1 and has no leading zeros, and the token is letters alone, so the
    // underscores split a name into exactly three parts.
    const std::regex form("(Kartu|Tattoo)_[A-Za-z]+_[1-9][0-9]*");
    for (const Marker& m : markers) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(std::regex_match(m.name, form));
        EXPECT_TRUE(names.insert(m.name).second) << "names are unique";
        EXPECT_EQ(CharacterToken(m.name), m.character->token);
        const std::string kind = m.kind == MarkerKind::Card ? "Kartu_" : "Tattoo_";
        const std::string prefix = m.kind == MarkerKind::Card ? "CD_" : "TO_";
        // The sprite name swaps the kind for a short prefix and keeps the rest: Kartu_ToffaBun_2
        // becomes CD_ToffaBun_2.
        EXPECT_EQ(m.spriteName, prefix + m.name.substr(kind.size()));
        // The panel counts a picture for the first table row whose fragment its sprite name contains.
        int row = 0;
        while (row < 14 && m.spriteName.find(prefix + kTables[row].fragment) == std::string::npos) ++row;
        // If no fragment matches, the loop stops at 14, which is no character's index, so the
        // check fails. A fragment that also matched a later character's sprites would stop too
        // early and fail as well.
        EXPECT_EQ(row, m.character->index);
    }
}

TEST(Cast, EveryMarkerHasAStickerListStartingWithItsCharacter) {
    Cast cast = LoadShippedCast();
    auto plan = LoadStickerPlan(kSources + "/stickers.json", cast);
    ASSERT_TRUE(plan.ok()) << plan.message();
    for (const Marker& m : cast.Markers()) {
        const auto& list = plan->markers.at(m.name);
        // The first entry is the character itself, so two entries mean at least one real sticker.
        ASSERT_GE(list.size(), 2u) << m.name;
        EXPECT_EQ(list[0], m.character->token);
    }
}

// A broken source is refused with the file, the character and the field in the message.
TEST(Cast, BrokenSourcesAreRefusedWithWhatAndWhere) {
    nlohmann::json shipped;
    std::ifstream(kSources + "/cast.json") >> shipped;
    struct Case {
        const char* what;
        void (*breakIt)(nlohmann::json&);
        const char* expected;
    };
    const Case cases[] = {
        {"unknown body kind", [](nlohmann::json& j) { j["characters"][3]["shape"]["body"] = "cube"; },
         "Vesper: shape.body 'cube'"},
        {"bad colour", [](nlohmann::json& j) { j["characters"][0]["colors"]["belly"] = "#12345"; },
         "Zephra: colors.belly"},
        {"missing field", [](nlohmann::json& j) { j["characters"][1].erase("shape"); }, "shape"},
        {"wrong figure", [](nlohmann::json& j) { j["characters"][7]["figure"] = "Sprite"; },
         "WispBlaze: figure"},
        {"index out of order", [](nlohmann::json& j) { j["characters"][2]["index"] = 5; }, "expected 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // A fresh copy for each case, so that one case's damage cannot cause the next one's error.
        nlohmann::json broken = shipped;
        c.breakIt(broken);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before LoadCast reads it.
        std::ofstream(folder / "cast.json") << broken.dump();
        auto cast = LoadCast(folder / "cast.json");
        ASSERT_FALSE(cast.ok());
        EXPECT_NE(cast.message().find(folder / "cast.json"), std::string::npos) << cast.message();
        EXPECT_NE(cast.message().find(c.expected), std::string::npos) << cast.message();
    }
}

TEST(Cast, AStickerListNamingNoStickerIsRefused) {
    Cast cast = LoadShippedCast();
    nlohmann::json plan;
    std::ifstream(kSources + "/stickers.json") >> plan;
    TempFolder folder;
    // Entry 0 is the character, so entry 1 is the first one that has to name a sticker.
    plan["markers"]["Tattoo_Brann_2"][1] = "Brann_Dance";
    std::ofstream(folder / "stickers.json") << plan.dump();
    auto loaded = LoadStickerPlan(folder / "stickers.json", cast);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.message().find("Tattoo_Brann_2: 'Brann_Dance' is no sticker"), std::string::npos)
        << loaded.message();

    // Erasing the list also removes the bad name put in above, which leaves the missing list as
    // the one fault in the rewritten file.
    plan["markers"].erase("Tattoo_Brann_2");
    std::ofstream(folder / "stickers.json") << plan.dump();
    loaded = LoadStickerPlan(folder / "stickers.json", cast);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.message().find("Tattoo_Brann_2 has no sticker list"), std::string::npos)
        << loaded.message();
}

}  // namespace
}  // namespace kivo::content
