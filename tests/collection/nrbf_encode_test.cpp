// The writer's bytes, compared whole with streams stated record by record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/nrbf_codec.h"
#include "collection/save_stream.h"

namespace kivo {
namespace {

using test::Preamble;

// Checks the writer against a table that states, for each list, the array length, the bytes after
// the last entry and the file size. The test assembles the expected stream from those values with
// the record helpers and compares it whole with what Encode returns. Lists built with Added grow
// as they would in play, while those built with Restore have their capacity and modification count
// set directly.
struct EncodeCase {
    std::string name;
    TrackedList list;
    std::int32_t length;  // the array's Length
    Bytes nullRecord;     // what follows the last entry
    std::size_t fileSize;
};

// Adds one entry at a time so that the list's own growth decides the capacity: 4 from the first
// entry, 8 from the fifth.
TrackedList Added(std::vector<std::string> entries) {
    TrackedList list;
    for (auto& e : entries) list.Add(std::move(e));
    return list;
}

std::vector<EncodeCase> Cases() {
    // 128 is the first length that no longer fits the seven bits of a one-byte prefix.
    const std::string long128(128, 'x');
    // 455 bytes is a file without entries or empty slots. An entry adds a type byte, four id
    // bytes, its prefix and its text, so "a" takes 7. One empty slot is written as a 10 and two to
    // 255 as 13 with a count byte; 256 needs 14 with four count bytes, 0 1 0 0.
    return {
        {"Empty", {}, 0, {}, 455},
        {"OneEntry", Added({"Kartu_Boni"}), 4, {13, 3}, 455 + 5 + 1 + 10 + 2},
        {"ThreeEntries", Added({"a", "b", "c"}), 4, {10}, 455 + 3 * 7 + 1},
        {"FourEntriesFillTheArray", Added({"a", "b", "c", "d"}), 4, {}, 455 + 4 * 7},
        {"FifthEntryDoublesTheArray", Added({"a", "b", "c", "d", "e"}), 8, {13, 3}, 455 + 5 * 7 + 2},
        {"EntryOf128BytesHasTwoBytePrefix", Added({long128}), 4, {13, 3}, 455 + 5 + 2 + 128 + 2},
        {"NonAsciiCountsUtf8Bytes",
         Added({"Tattoo_Caf\u00e9", "\u30ab\u30fc\u30c9"}),
         4,
         {13, 2},
         455 + (5 + 1 + 12) + (5 + 1 + 9) + 2},
        {"Exactly255EmptySlots", TrackedList::Restore({"a", "b"}, 257, 2), 257, {13, 255}, 455 + 2 * 7 + 2},
        {"Exactly256EmptySlots", TrackedList::Restore({}, 256, 0), 256, {14, 0, 1, 0, 0}, 455 + 5},
        {"StoredCountDiffersFromEntries",
         TrackedList::Restore({"a", "b", "c", "d", "e"}, 8, 9),
         8,
         {13, 3},
         455 + 5 * 7 + 2},
    };
}

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTheExactRecordSequence) {
    const EncodeCase& c = GetParam();
    // The length comes from the table, not from the list's capacity, so a change in how the list
    // grows shows up as a mismatch.
    test::SaveStream expected =
        Preamble(static_cast<std::int32_t>(c.list.size()), c.list.version(), c.length);
    for (std::size_t i = 0; i < c.list.size(); ++i)
        expected.Entry(5 + static_cast<std::int32_t>(i), c.list[i]);
    for (std::uint8_t b : c.nullRecord) expected.Byte(b);
    expected.End();

    Result<Bytes> bytes = nrbf::Encode(PlayerData{c.list});
    ASSERT_TRUE(bytes) << bytes.message();
    // The size is a plain number from the table, so it also holds the helper-built stream to
    // account.
    EXPECT_EQ(bytes->size(), c.fileSize);
    EXPECT_EQ(*bytes, expected.bytes());
}

INSTANTIATE_TEST_SUITE_P(Codec, EncodeTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Encode, LongEntryPrefixIsTwoBytes) {
    Result<Bytes> bytes = nrbf::Encode(PlayerData{Added({std::string(300, 'x')})});
    ASSERT_TRUE(bytes);
    // The preamble's numbers have a fixed width, so its size with zeros is also the offset of the
    // first entry.
    const std::size_t entry = Preamble(0, 0, 0).bytes().size();
    // 300 = 0b10_0101100: low seven bits with the continuation bit, then the rest.
    EXPECT_EQ(Bytes(bytes->begin() + entry, bytes->begin() + entry + 7), (Bytes{6, 5, 0, 0, 0, 0xac, 0x02}));
}

// Entry length is tried one byte above the limit and exactly at it. Restore sets a capacity above
// the slot limit without needing that many entries.
TEST(Encode, RefusesListsItsReaderWouldReject) {
    EXPECT_FALSE(nrbf::Encode(PlayerData{Added({std::string(nrbf::kMaxEntryBytes + 1, 'x')})}));
    EXPECT_FALSE(nrbf::Encode(PlayerData{TrackedList::Restore({}, nrbf::kMaxArraySlots + 1, 0)}));
    EXPECT_TRUE(nrbf::Encode(PlayerData{Added({std::string(nrbf::kMaxEntryBytes, 'x')})}));
}

}  // namespace
}  // namespace kivo
