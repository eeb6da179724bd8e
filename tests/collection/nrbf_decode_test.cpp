// The reader: what it accepts, that a read file saves back to the same bytes, and a table of damaged
// streams that it must reject with a reason, without crashing or sizing a buffer from the stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collection/allocation_probe.h"
#include "collection/nrbf_codec.h"
#include "collection/save_stream.h"

namespace kivo {
namespace {

using test::Preamble;
using test::SaveStream;

// Five entries in an array of 8 with a modification count of 9: all three stored values differ.
SaveStream StoredFile() {
    // The arguments are the list's size, its modification count and the array's length, in that
    // order.
    SaveStream s = Preamble(5, 9, 8);
    const char* names[] = {"Kartu_Boni", "Kartu_Cici", "Tattoo_Boni_1", "Tattoo_Dodo", "Kartu_Eko"};
    // Entries take object ids from 5 upwards, in list order. Each mark notes the offset at which
    // the next record starts, so the damage tests can find it by name.
    for (int i = 0; i < 5; ++i) s.Mark("entry " + std::to_string(i)).Entry(5 + i, names[i]);
    // Type 13 is a run of empty slots with a one-byte count; the 3 covers slots 5 to 7 of the
    // array of 8. The run is marked so that its count can be altered.
    return s.Mark("null record").Byte(13).Byte(3).End();
}

TEST(Decode, ReadFileSavesBackToTheSameBytes) {
    const Bytes stored = StoredFile().bytes();
    Result<PlayerData> data = nrbf::Decode(stored);
    ASSERT_TRUE(data) << data.message();
    const TrackedList& list = data->ListKartuTerscan;
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"Kartu_Boni", "Kartu_Cici", "Tattoo_Boni_1",
                                                        "Tattoo_Dodo", "Kartu_Eko"}));
    EXPECT_EQ(list.capacity(), 8);
    // Had the reader derived the count from the entries it would be 5, and the bytes written below
    // would differ from the stored ones.
    EXPECT_EQ(list.version(), 9);

    Result<Bytes> again = nrbf::Encode(*data);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, stored);
}

TEST(Decode, OneMoreEntryKeepsTheStoredArrayAndCountsOn) {
    Result<PlayerData> data = nrbf::Decode(StoredFile().bytes());
    ASSERT_TRUE(data);
    data->ListKartuTerscan.Add("Tattoo_Fifi");

    // Adding one entry moves the size from 5 to 6 and the modification count from 9 to 10. The
    // array of 8 still has room and keeps its length, so the run of empty slots shrinks from 3 to
    // 2.
    SaveStream expected = Preamble(6, 10, 8);
    for (std::size_t i = 0; i < 6; ++i)
        expected.Entry(5 + static_cast<std::int32_t>(i), data->ListKartuTerscan[i]);
    expected.Byte(13).Byte(2).End();
    Result<Bytes> bytes = nrbf::Encode(*data);
    ASSERT_TRUE(bytes) << bytes.message();
    EXPECT_EQ(*bytes, expected.bytes());
}

// Empty slots may come as any sequence of null records; bytes after the end record are not read.
struct AcceptedCase {
    std::string name;
    Bytes items;  // the array items for "Kartu_Boni" in an array of 7, then the end record
};

void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeAcceptsTest : public testing::TestWithParam<AcceptedCase> {};

TEST_P(DecodeAcceptsTest, ReadsTheSameList) {
    // One entry in an array of 7 leaves six slots, and the items of each case must account for
    // exactly those six.
    SaveStream s = Preamble(1, 1, 7).Entry(5, "Kartu_Boni");
    for (std::uint8_t b : GetParam().items) s.Byte(b);
    Result<PlayerData> data = nrbf::Decode(s.bytes());
    ASSERT_TRUE(data) << data.message();
    EXPECT_EQ(data->ListKartuTerscan, TrackedList::Restore({"Kartu_Boni"}, 7, 1));
}

// MixedRuns adds up as 2 + 1 + 2 + 1 = 6: a run of type 13, a single null of type 10, a run of
// type 14 whose count takes four little-endian bytes, and another single null. The 11 that follows
// is the end record.
INSTANTIATE_TEST_SUITE_P(Codec, DecodeAcceptsTest,
                         testing::Values(AcceptedCase{"OneRun", {13, 6, 11}},
                                         AcceptedCase{"OneAtATime", {10, 10, 10, 10, 10, 10, 11}},
                                         AcceptedCase{"MixedRuns", {13, 2, 10, 14, 2, 0, 0, 0, 10, 11}},
                                         AcceptedCase{"LongFormForAShortRun", {14, 6, 0, 0, 0, 11}},
                                         AcceptedCase{"BytesAfterTheEnd", {13, 6, 11, 0xde, 0xad, 0, 5}}),
                         [](const auto& info) { return info.param.name; });

TEST(Decode, EveryTruncationIsRejected) {
    // An entry of 200 bytes needs a two-byte length prefix, so one of the cuts falls between the
    // bytes of a prefix.
    SaveStream s =
        Preamble(2, 2, 4).Entry(5, "Kartu_Boni").Entry(6, std::string(200, 'y')).Byte(13).Byte(2).End();
    const Bytes& whole = s.bytes();
    // Starts with the empty stream and stops one byte short of the whole, which is the only length
    // that may be read.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        Result<PlayerData> data = nrbf::Decode(std::span(whole.data(), n));
        ASSERT_FALSE(data) << "a stream cut to " << n << " bytes was read";
        // The reason must be that the stream ran out, so a cut that is rejected for some unrelated
        // cause fails here.
        EXPECT_NE(data.message().find("ends"), std::string::npos) << n << ": " << data.message();
    }
}

TEST(Decode, EveryWrongRecordTypeIsRejectedWhereItStands) {
    const SaveStream s = StoredFile();
    for (const auto& [name, offset] : s.Marks()) {
        if (name[0] == '_' || name == "Length") continue;  // these mark values, not records
        // None of these three is the right type at any marked record, so every replacement has to
        // be refused.
        for (std::uint8_t wrong : {std::uint8_t{1}, std::uint8_t{7}, std::uint8_t{0xff}}) {
            Bytes damaged = s.bytes();
            damaged[offset] = wrong;
            Result<PlayerData> data = nrbf::Decode(damaged);
            ASSERT_FALSE(data) << name << " as record type " << int{wrong};
            // The colon closes the number, so an error at byte 12 is not satisfied by a message
            // about byte 120.
            EXPECT_NE(data.message().find("byte " + std::to_string(offset) + ":"), std::string::npos)
                << name << ": " << data.message();
        }
    }
}

// The stream is a function so that its bytes are built when the test runs, not while the table is
// being registered.
struct RejectedCase {
    std::string name;
    std::function<Bytes()> stream;
    std::string reason;  // a fragment of the message
};

// The stored file with its first occurrence of `from` replaced by `to` (of the same length).
Bytes Replaced(std::string_view from, std::string_view to) {
    // Equal lengths keep the length prefix in front of the text correct, so the changed name is
    // the only damage.
    Bytes b = StoredFile().bytes();
    const auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    std::copy(to.begin(), to.end(), at);
    return b;
}

// Overwrites the four bytes at a mark in little-endian order: -8 becomes f8 ff ff ff. The mark has
// to stand on a 32-bit value such as _size or Length, not on a record.
Bytes WithInt32(const std::string& mark, std::int32_t value) {
    const SaveStream s = StoredFile();
    Bytes b = s.bytes();
    for (int i = 0; i < 4; ++i)
        b[s.At(mark) + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    return b;
}

// The first entry's text with this length prefix and the bytes that are left of the stream.
Bytes WithEntryPrefix(Bytes prefix) {
    // Writes the entry's type and object id by hand, because Entry would supply a correct prefix.
    SaveStream s = Preamble(1, 1, 4).Byte(6).Int32(5);
    for (std::uint8_t b : prefix) s.Byte(b);
    // Raw adds the ten text bytes without a prefix of their own. With the null run and the end
    // record, 13 bytes follow the prefix under test.
    return s.Raw("Kartu_Boni").Byte(13).Byte(3).End().bytes();
}

std::vector<RejectedCase> RejectedCases() {
    return {
        {"ForeignRootClass", [] { return Replaced("PlayerData", "PlayerDatX"); },
         "the root object's class is \"PlayerDatX\""},
        {"ForeignLibrary", [] { return Replaced("Assembly-CSharp", "Assembly-Csharp"); }, "the library name"},
        {"ForeignMemberName", [] { return Replaced("ListKartuTerscan", "ListKartuTerscam"); },
         "the root object's member"},
        {"ForeignListClass", [] { return Replaced("System.String", "System.Object"); }, "the member's class"},
        {"ForeignListMember", [] { return Replaced("_version", "_verzion"); }, "the list's third member"},
        {"BytesBeforeTheHeader",
         [] {
             Bytes b = StoredFile().bytes();
             // Everything moves up by one byte. Byte 0 still reads as 0, but the RootId is now
             // taken from 00 01 00 00, which is 256.
             b.insert(b.begin(), 0);
             return b;
         },
         "byte 1: the header's RootId is 256"},
        {"HeaderRootIdNotTheRecord",
         [] {
             Bytes b = StoredFile().bytes();
             // Byte 1 is the low byte of the header's RootId, right after the record type.
             b[1] = 2;
             return b;
         },
         "the header's RootId is 2, expected 1"},
        {"SizeAboveLength", [] { return WithInt32("_size", 9); },
         "the list holds 9 entries but its array has 8 slots"},
        {"NegativeSize", [] { return WithInt32("_size", -1); }, "the list holds -1 entries"},
        {"SizeBelowEntries", [] { return WithInt32("_size", 4); },
         "slot 4 holds an entry but the list holds only 4"},
        {"NegativeLength", [] { return WithInt32("Length", -8); }, "the array's Length is -8"},
        {"AbsurdLength", [] { return WithInt32("Length", 0x7fffffff); }, "the array's Length is 2147483647"},
        {"NullRunPastTheArray",
         [] {
             Bytes b = StoredFile().bytes();
             // One past the record type is the run's count. Five entries and four empty slots make
             // nine, one more than the array holds.
             b[StoredFile().At("null record") + 1] = 4;
             return b;
         },
         "a run of 4 empty slots at slot 5 does not fit the array of 8"},
        {"EmptyNullRun", [] { return Preamble(0, 0, 2).Byte(13).Byte(0).Byte(10).End().bytes(); },
         "a run of 0 empty slots"},
        {"EmptySlotAmongEntries",
         [] { return Preamble(2, 2, 4).Entry(5, "a").Byte(10).Entry(7, "b").Byte(10).End().bytes(); },
         "slot 1 is empty but the list holds 2 entries"},
        {"EntryObjectIdOutOfOrder",
         [] { return Preamble(2, 2, 4).Entry(6, "a").Entry(5, "b").Byte(13).Byte(2).End().bytes(); },
         "the entry's ObjectId is 6, expected 5"},
        {"ForeignRecordAmongItems",
         [] { return Preamble(1, 1, 4).Entry(5, "a").Byte(9).Int32(5).End().bytes(); },
         "expected an entry or a null record for slot 1, found record type 9 (MemberReference)"},
        {"MissingEnd", [] { return Preamble(0, 0, 0).Byte(0).bytes(); }, "expected the end of the stream"},
        {"AbsurdTextLength",
         [] {
             // Each byte carries seven bits, lowest first: four times 7f fills 28 bits and the 7
             // fills the next three, giving 2147483647. The limit has to stop this before any
             // buffer is made.
             return WithEntryPrefix({0xff, 0xff, 0xff, 0xff, 0x07});
         },
         "the entry is 2147483647 bytes long, more than the limit of 4096"},
        {"TextLongerThanTheStream",
         [] {
             // 0x08 shifted left by seven is 1024, which is within the entry limit, so the bytes
             // left in the stream must be what rejects it.
             return WithEntryPrefix({0x80, 0x08});
         },
         "the stream ends inside the entry: it is 1024 bytes long and 13 bytes are left"},
        {"LengthPrefixBeyond31Bits",
         [] {
             // The 8 in the fifth byte sets bit 31, one bit beyond the largest length allowed.
             return WithEntryPrefix({0xff, 0xff, 0xff, 0xff, 0x08});
         },
         "does not fit 31 bits"},
        {"LengthPrefixOfSixBytes",
         [] {
             // The fifth byte still announces another one, so the prefix is refused for its length
             // even though its value bits are all zero.
             return WithEntryPrefix({0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
         },
         "does not fit 31 bits"},
        {"PaddedLengthPrefix",
         [] {
             // The value is 10, the text's true length, but 0x0a alone would say it. Accepting the
             // longer spelling would break the rule that a file saves back to the same bytes.
             return WithEntryPrefix({0x8a, 0x00});
         },
         "padded prefix"},
    };
}

void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeRejectsTest : public testing::TestWithParam<RejectedCase> {};

TEST_P(DecodeRejectsTest, WithAReasonAndNoLargeAllocation) {
    const Bytes stream = GetParam().stream();
    // Created after the stream is built, so the allocations for the test's own bytes are not
    // measured.
    test::AllocationProbe probe;
    Result<PlayerData> data = nrbf::Decode(stream);
    // Taken before the checks, whose message text may itself allocate.
    const std::size_t largest = probe.largest();
    ASSERT_FALSE(data);
    EXPECT_NE(data.message().find(GetParam().reason), std::string::npos) << data.message();
    EXPECT_LT(largest, 4096u);
}

// Guards the test above against passing vacuously: the probe does see the reader's allocations.
TEST(DecodeAllocations, ProbeSeesAnEntryBeingRead) {
    // An entry of 2000 bytes stays within the entry limit and cannot be held without an allocation
    // at least that large.
    const Bytes stream = Preamble(1, 1, 4).Entry(5, std::string(2000, 'z')).Byte(13).Byte(3).End().bytes();
    test::AllocationProbe probe;
    ASSERT_TRUE(nrbf::Decode(stream));
    EXPECT_GE(probe.largest(), 2000u);
}

INSTANTIATE_TEST_SUITE_P(Codec, DecodeRejectsTest, testing::ValuesIn(RejectedCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kivo
