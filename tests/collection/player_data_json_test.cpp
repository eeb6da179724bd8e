// The compact JSON copy of the record.
#include "collection/player_data_json.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Builds a record by adding entries in the order given; the tests compare its JSON text whole, so
// order, spacing and escaping all count.
PlayerData Collection(std::initializer_list<std::string> entries) {
    PlayerData data;
    for (const auto& e : entries) data.ListKartuTerscan.Add(e);
    return data;
}

TEST(PlayerDataJson, IsCompactWithEntriesInListOrder) {
    EXPECT_EQ(ToJson(PlayerData{}), R"({"ListKartuTerscan":[]})");
    EXPECT_EQ(ToJson(Collection({"Tattoo_Boni_2", "Kartu_Boni"})),
              R"({"ListKartuTerscan":["Tattoo_Boni_2","Kartu_Boni"]})");
}

TEST(PlayerDataJson, EscapesTextAndSurvivesInvalidUtf8) {
    // The quote and the backslash are escaped, while the accented letter stays as plain UTF-8.
    EXPECT_EQ(ToJson(Collection({"a\"b\\c", "Caf\u00e9"})),
              "{\"ListKartuTerscan\":[\"a\\\"b\\\\c\",\"Caf\u00e9\"]}");
    // 0xff can never occur in UTF-8; the replacement character takes its place and the rest of the
    // entry is kept.
    EXPECT_EQ(ToJson(Collection({"bad\xff"})), "{\"ListKartuTerscan\":[\"bad\ufffd\"]}");
}

}  // namespace
}  // namespace kivo
