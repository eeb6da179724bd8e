// Writer and reader of the save file's one stream shape. The reader never builds an object the stream
// names: it walks the fixed record sequence, compares every name and id with the expected one, and
// allocates only for entry texts whose length it has checked against the bytes left.
#include "collection/nrbf_codec.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo::nrbf {

namespace {

// Record type bytes of the stream format.
enum RecordType : std::uint8_t {
    kSerializationHeader = 0,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    // Its count is a single byte, so one record covers at most 255 slots; longer runs need
    // kObjectNullMultiple with its four-byte count.
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySingleString = 17,
};

// Member type bytes and the one primitive type used.
constexpr std::uint8_t kMemberPrimitive = 0;
constexpr std::uint8_t kMemberSystemClass = 3;
constexpr std::uint8_t kMemberStringArray = 6;
constexpr std::uint8_t kPrimitiveInt32 = 8;

// The ids every stream uses: the record is the root object 1, the list 3, its array 4, and entry i has 5 + i.
constexpr std::int32_t kRootId = 1;
// Used twice in a stream: the library record defines it and the root object's class record refers
// back to it, so both must carry the same number.
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kArrayId = 4;
constexpr std::int32_t kFirstEntryId = 5;

constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// These names are stored in each save and compared exactly on reading. Changing one makes existing
// saves unreadable, while renaming the C++ struct or its field does not affect the stream.
constexpr std::string_view kClassName = "PlayerData";
constexpr std::string_view kMemberName = "ListKartuTerscan";
constexpr std::string_view kListTypeName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// The order matters: the member types and then the values of the list follow in this same order,
// the array reference first, then the size, then the version.
constexpr std::array<std::string_view, 3> kListMembers = {"_items", "_size", "_version"};
// Both lengths are below 128, so each text takes a one-byte length prefix. The fixed byte count in
// Encode relies on that, and the check also catches a slip in the split literal.
static_assert(kLibraryName.size() == 70 && kListTypeName.size() == 127);

// Puts a record type into words for error messages. The number is always given and the name only
// where the table has one, so 9 gives "record type 9 (MemberReference)" and 200 gives just "record
// type 200".
std::string RecordName(std::uint8_t type) {
    // Indexed by the record type itself. The three empty names hold places 18 to 20, which keeps
    // MethodCall at 21 and MethodReturn at 22.
    static constexpr std::array<std::string_view, 23> kNames = {"SerializationHeader",
                                                                "ClassWithId",
                                                                "SystemClassWithMembers",
                                                                "ClassWithMembers",
                                                                "SystemClassWithMembersAndTypes",
                                                                "ClassWithMembersAndTypes",
                                                                "BinaryObjectString",
                                                                "BinaryArray",
                                                                "MemberPrimitiveTyped",
                                                                "MemberReference",
                                                                "ObjectNull",
                                                                "MessageEnd",
                                                                "BinaryLibrary",
                                                                "ObjectNullMultiple256",
                                                                "ObjectNullMultiple",
                                                                "ArraySinglePrimitive",
                                                                "ArraySingleObject",
                                                                "ArraySingleString",
                                                                "",
                                                                "",
                                                                "",
                                                                "MethodCall",
                                                                "MethodReturn"};
    std::string text = "record type " + std::to_string(type);
    if (type < kNames.size() && !kNames[type].empty()) text += " (" + std::string(kNames[type]) + ")";
    return text;
}

// A text from the stream for a message: quoted, cut short, with unprintable bytes escaped.
std::string Quote(std::span<const std::uint8_t> text) {
    // Counts bytes of input, not of output: an escaped byte takes up to four characters, so the
    // quoted text can be longer than this.
    constexpr std::size_t kShown = 60;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const std::uint8_t c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            // Two hex digits, high half first: a line feed comes out as \x0a.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += text.size() > kShown ? "\"..." : "\"";
    return out;
}

// Views the same memory without copying, so the result is valid only as long as the text behind
// it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ---- Writing ----

class Writer {
  public:
    explicit Writer(std::size_t expected) { out_.reserve(expected); }
    void Byte(std::uint8_t b) { out_.push_back(b); }
    // Writes the low byte first whatever the machine's own byte order. Going through the unsigned
    // type makes the shifts well defined for negative values: -1 becomes four 0xff bytes.
    void Int32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    // A length-prefixed text: its byte count seven bits at a time, low bits first, then its bytes.
    void Text(std::string_view text) {
        // A set high bit means that another length byte follows. A length of 70 is the single byte
        // 0x46; 300 is 0xac 0x02, its low seven bits 44 with the high bit set, then 300 >> 7 = 2.
        auto n = static_cast<std::uint32_t>(text.size());
        while (n >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), text.begin(), text.end());
    }
    // Moves the buffer out, so this has to be the last call on a writer.
    Bytes Take() { return std::move(out_); }

  private:
    Bytes out_;
};

// ---- Reading ----

// Reads the stream front to back. The first failure is kept, with the offset of the item it concerns;
// every read after a failure fails too, so reads chain with && and the caller tests once.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    const std::string& error() const { return error_; }
    std::size_t remaining() const { return in_.size() - pos_; }

    // Returns false so that a check can fail and return in one statement. The offset is that of
    // the item begun last, even if its bytes were already consumed, and later messages never
    // replace the first.
    bool Fail(const std::string& message) {
        if (error_.empty()) error_ = "byte " + std::to_string(start_) + ": " + message;
        return false;
    }

    bool Byte(std::uint8_t& out, std::string_view what) {
        if (!Begin(1, what)) return false;
        out = in_[pos_++];
        return true;
    }

    bool Int32(std::int32_t& out, std::string_view what) {
        if (!Begin(4, what)) return false;
        // Assembled from the low byte up in an unsigned value, the mirror of Writer::Int32, so the
        // result does not depend on the machine's byte order.
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
        out = static_cast<std::int32_t>(u);
        return true;
    }

    // A length-prefixed text, returned as a view into the stream once its length has been checked
    // against kMaxEntryBytes and against the bytes left.
    bool Text(std::span<const std::uint8_t>& out, std::string_view what) {
        // Only the first length byte is certain to exist after this; how many more there are is
        // known only while reading them, so the loop tests for the end before each one.
        if (!Begin(1, what)) return false;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (pos_ == in_.size()) return Fail("the stream ends inside the length of " + std::string(what));
            const std::uint8_t b = in_[pos_++];
            // Five groups of seven bits at most, the fifth holding the top bits of a 31-bit length.
            if (i == 4 && b > 0x07)
                return Fail("the length of " + std::string(what) + " does not fit 31 bits");
            // Each byte adds seven bits above the earlier ones: 0xac 0x02 gives 44 + (2 << 7) =
            // 300. The fifth byte is at most 0x07 and so has no continuation bit, which ends the
            // loop there at the latest.
            length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) {
                // A last byte of zero adds nothing to the length: 0x85 0x00 would be a second
                // spelling of 5. Refusing it leaves one encoding per length. A lone zero byte is
                // the valid length of an empty text.
                if (i > 0 && b == 0)
                    return Fail("the length of " + std::string(what) + " has a padded prefix");
                break;
            }
        }
        if (length > static_cast<std::uint32_t>(kMaxEntryBytes))
            return Fail(std::string(what) + " is " + std::to_string(length) +
                        " bytes long, more than the limit of " + std::to_string(kMaxEntryBytes));
        // Must come before the subspan below, whose range has to lie inside the stream.
        if (length > remaining())
            return Fail("the stream ends inside " + std::string(what) + ": it is " + std::to_string(length) +
                        " bytes long and " + std::to_string(remaining()) + " bytes are left");
        // The view shares the stream's memory; a caller that keeps the text has to copy it, as
        // ReadList does for entries.
        out = in_.subspan(pos_, length);
        pos_ += length;
        return true;
    }

    // The type byte is consumed even when it does not match, but the message still points at it
    // because Byte set the start there.
    bool ExpectRecord(std::uint8_t type, std::string_view what) {
        std::uint8_t found = 0;
        if (!Byte(found, what)) return false;
        if (found == type) return true;
        return Fail("expected " + std::string(what) + ", " + RecordName(type) + ", found " +
                    RecordName(found));
    }

    bool ExpectByte(std::uint8_t expected, std::string_view what) {
        std::uint8_t found = 0;
        if (!Byte(found, what)) return false;
        if (found == expected) return true;
        return Fail(std::string(what) + " is " + std::to_string(found) + ", expected " +
                    std::to_string(expected));
    }

    bool ExpectInt32(std::int32_t expected, std::string_view what) {
        std::int32_t found = 0;
        if (!Int32(found, what)) return false;
        if (found == expected) return true;
        return Fail(std::string(what) + " is " + std::to_string(found) + ", expected " +
                    std::to_string(expected));
    }

    // Goes through Text, so a wrong name is subject to the same length limits before it is
    // compared. The comparison is by bytes and exact, with no allowance for case or spacing.
    bool ExpectText(std::string_view expected, std::string_view what) {
        std::span<const std::uint8_t> found;
        if (!Text(found, what)) return false;
        if (std::string_view(reinterpret_cast<const char*>(found.data()), found.size()) == expected)
            return true;
        return Fail(std::string(what) + " is " + Quote(found) + ", expected " + Quote(AsBytes(expected)));
    }

  private:
    // Marks the start of an item and checks that at least `n` bytes of it are there.
    bool Begin(std::size_t n, std::string_view what) {
        // This test makes failures stick: once an error is set, nothing is read and the position
        // no longer moves.
        if (!error_.empty()) return false;
        start_ = pos_;
        if (remaining() >= n) return true;
        return Fail("the stream ends inside " + std::string(what));
    }

    std::span<const std::uint8_t> in_;
    // The next unread byte. It advances only over bytes already checked to exist, so it never
    // passes the end and remaining() cannot wrap around.
    std::size_t pos_ = 0;
    // Where the current item began; used only as the offset in messages.
    std::size_t start_ = 0;
    std::string error_;
};

// Everything before the list's own values: header, library, the PlayerData class and the list class.
bool ReadPreamble(Reader& r) {
    // The order of the calls is the stream's layout, and && both keeps that order and stops at the
    // first mismatch. Encode writes the same sequence, so a change here needs the matching change
    // there.
    return r.ExpectRecord(kSerializationHeader, "the stream header") &&
           r.ExpectInt32(kRootId, "the header's RootId") && r.ExpectInt32(-1, "the header's HeaderId") &&
           r.ExpectInt32(1, "the header's MajorVersion") && r.ExpectInt32(0, "the header's MinorVersion") &&

           r.ExpectRecord(kBinaryLibrary, "the library record") &&
           r.ExpectInt32(kLibraryId, "the LibraryId") && r.ExpectText(kLibraryName, "the library name") &&

           r.ExpectRecord(kClassWithMembersAndTypes, "the root object's class record") &&
           r.ExpectInt32(kRootId, "the root object's ObjectId") &&
           r.ExpectText(kClassName, "the root object's class") &&
           r.ExpectInt32(1, "the root object's MemberCount") &&
           r.ExpectText(kMemberName, "the root object's member") &&
           r.ExpectByte(kMemberSystemClass, "the member's type") &&
           r.ExpectText(kListTypeName, "the member's class") &&
           r.ExpectInt32(kLibraryId, "the root object's LibraryId") &&

           r.ExpectRecord(kMemberReference, "the member's value") &&
           r.ExpectInt32(kListId, "the member's IdRef") &&

           r.ExpectRecord(kSystemClassWithMembersAndTypes, "the list's class record") &&
           r.ExpectInt32(kListId, "the list's ObjectId") && r.ExpectText(kListTypeName, "the list's class") &&
           r.ExpectInt32(3, "the list's MemberCount") &&
           r.ExpectText(kListMembers[0], "the list's first member") &&
           r.ExpectText(kListMembers[1], "the list's second member") &&
           r.ExpectText(kListMembers[2], "the list's third member") &&
           r.ExpectByte(kMemberStringArray, "the type of _items") &&
           r.ExpectByte(kMemberPrimitive, "the type of _size") &&
           r.ExpectByte(kMemberPrimitive, "the type of _version") &&
           r.ExpectByte(kPrimitiveInt32, "the primitive type of _size") &&
           r.ExpectByte(kPrimitiveInt32, "the primitive type of _version");
}

// The list's values, its array and the end of the stream.
bool ReadList(Reader& r, std::vector<std::string>& entries, std::int32_t& length, std::int32_t& version) {
    // The number of entries, while `length` is the number of array slots, used or empty. The size
    // comes earlier in the stream, so it can be checked only once the length has been read too.
    std::int32_t size = 0;
    if (!(r.ExpectRecord(kMemberReference, "the value of _items") &&
          r.ExpectInt32(kArrayId, "the IdRef of _items") && r.Int32(size, "the value of _size") &&
          r.Int32(version, "the value of _version") &&
          r.ExpectRecord(kArraySingleString, "the entries array") &&
          r.ExpectInt32(kArrayId, "the array's ObjectId") && r.Int32(length, "the array's Length")))
        return false;
    // Tested before the length is used. The cap also keeps kFirstEntryId + slot far from
    // overflowing. No memory is reserved from this number: the entries grow only as their records
    // are actually read.
    if (length < 0 || length > kMaxArraySlots)
        return r.Fail("the array's Length is " + std::to_string(length) + ", outside 0 to " +
                      std::to_string(kMaxArraySlots));
    if (size < 0 || size > length)
        return r.Fail("the list holds " + std::to_string(size) + " entries but its array has " +
                      std::to_string(length) + " slots");

    // One record per item; the loop ends after at most `length` records since each covers one slot or
    // more. Entries fill the first `size` slots and empty slots the rest, so the list holds no empty entry.
    std::int32_t slot = 0;
    // With size 3 and length 8, three strings with ids 5, 6 and 7 bring slot to 3, and a null run
    // of 5 brings it to 8. A length of 0 skips the loop, and the end record must follow at once.
    while (slot < length) {
        std::uint8_t type = 0;
        if (!r.Byte(type, "the array's items")) return false;
        if (type == kBinaryObjectString) {
            if (slot >= size)
                return r.Fail("slot " + std::to_string(slot) + " holds an entry but the list holds only " +
                              std::to_string(size));
            std::span<const std::uint8_t> text;
            // The id is tied to the slot, so entries that are out of order, repeated or skipped
            // are rejected here.
            if (!(r.ExpectInt32(kFirstEntryId + slot, "the entry's ObjectId") && r.Text(text, "the entry")))
                return false;
            // Copies the text, so the entries outlive the stream. The explicit length also keeps
            // zero bytes inside an entry.
            entries.emplace_back(reinterpret_cast<const char*>(text.data()), text.size());
            ++slot;
            continue;
        }
        // A plain kObjectNull carries no count and stands for one slot; the two multiple forms
        // replace this value with their own.
        std::int32_t run = 1;
        if (type == kObjectNullMultiple256) {
            std::uint8_t count = 0;
            if (!r.Byte(count, "the count of an ObjectNullMultiple256")) return false;
            run = count;
        } else if (type == kObjectNullMultiple) {
            if (!r.Int32(run, "the count of an ObjectNullMultiple")) return false;
        } else if (type != kObjectNull) {
            return r.Fail("expected an entry or a null record for slot " + std::to_string(slot) + ", found " +
                          RecordName(type));
        }
        if (slot < size)
            return r.Fail("slot " + std::to_string(slot) + " is empty but the list holds " +
                          std::to_string(size) + " entries");
        // A count of 0 would leave slot where it is, so the minimum of 1 guarantees progress.
        // Comparing with length - slot instead of adding first avoids overflow for a huge count.
        if (run < 1 || run > length - slot)
            return r.Fail("a run of " + std::to_string(run) + " empty slots at slot " + std::to_string(slot) +
                          " does not fit the array of " + std::to_string(length));
        slot += run;
    }
    // Reaching this point means that exactly `size` entries were read, since neither a null before
    // slot `size` nor a string from there on is accepted.
    return r.ExpectRecord(kMessageEnd, "the end of the stream");
}

}  // namespace

Result<Bytes> Encode(const PlayerData& data) {
    const TrackedList& list = data.ListKartuTerscan;
    // Both limits are tested before a byte is written, so a refused collection yields only an
    // error and no partial stream.
    if (list.capacity() > kMaxArraySlots)
        return Result<Bytes>::Error("the collection's array has " + std::to_string(list.capacity()) +
                                    " slots, more than the limit of " + std::to_string(kMaxArraySlots));
    // The fixed records take 455 bytes, including the end record, and 5 more cover the largest
    // null record, a type byte and a four-byte count.
    std::size_t expected = 455 + 5;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].size() > static_cast<std::size_t>(kMaxEntryBytes))
            return Result<Bytes>::Error(
                "entry " + std::to_string(i) + " is " + std::to_string(list[i].size()) +
                " bytes long, more than the limit of " + std::to_string(kMaxEntryBytes));
        // A type byte, a four-byte id and at most two length bytes, as kMaxEntryBytes is below
        // 16384. The sum is therefore never too small and the buffer need not grow.
        expected += list[i].size() + 7;
    }

    Writer w(expected);
    w.Byte(kSerializationHeader);
    w.Int32(kRootId);
    w.Int32(-1);
    w.Int32(1);
    w.Int32(0);

    w.Byte(kBinaryLibrary);
    w.Int32(kLibraryId);
    w.Text(kLibraryName);

    w.Byte(kClassWithMembersAndTypes);
    w.Int32(kRootId);
    w.Text(kClassName);
    w.Int32(1);
    w.Text(kMemberName);
    w.Byte(kMemberSystemClass);
    w.Text(kListTypeName);
    w.Int32(kLibraryId);

    // The root's member holds only the list's id; the list itself follows as a record of its own.
    // The list refers to its array in the same way further down.
    w.Byte(kMemberReference);
    w.Int32(kListId);

    w.Byte(kSystemClassWithMembersAndTypes);
    w.Int32(kListId);
    w.Text(kListTypeName);
    w.Int32(3);
    // All three names come first, then the three member types, then the primitive type for each of
    // the two integers. ReadPreamble expects exactly this grouping.
    for (std::string_view member : kListMembers) w.Text(member);
    w.Byte(kMemberStringArray);
    w.Byte(kMemberPrimitive);
    w.Byte(kMemberPrimitive);
    w.Byte(kPrimitiveInt32);
    w.Byte(kPrimitiveInt32);
    w.Byte(kMemberReference);
    w.Int32(kArrayId);
    // The number of entries goes here and the capacity goes into the array record below. Swapping
    // them would make Decode reject any list with spare slots.
    w.Int32(static_cast<std::int32_t>(list.size()));
    w.Int32(list.version());

    w.Byte(kArraySingleString);
    w.Int32(kArrayId);
    w.Int32(list.capacity());
    for (std::size_t i = 0; i < list.size(); ++i) {
        w.Byte(kBinaryObjectString);
        w.Int32(kFirstEntryId + static_cast<std::int32_t>(i));
        w.Text(list[i]);
    }
    // The slots after the last entry. When the array is full this is 0 and no null record is
    // written, since the reader refuses an empty run.
    const std::int32_t empty = list.capacity() - static_cast<std::int32_t>(list.size());
    // Picks the shortest form: one byte for a single slot, two bytes up to 255 slots, five bytes
    // beyond. Five entries in an array of 8 leave 3 slots, written as the bytes 13 and 3.
    if (empty == 1) {
        w.Byte(kObjectNull);
    } else if (empty >= 2 && empty <= 255) {
        w.Byte(kObjectNullMultiple256);
        w.Byte(static_cast<std::uint8_t>(empty));
    } else if (empty >= 256) {
        w.Byte(kObjectNullMultiple);
        w.Int32(empty);
    }

    w.Byte(kMessageEnd);
    return w.Take();
}

Result<PlayerData> Decode(std::span<const std::uint8_t> stream) {
    Reader r(stream);
    std::vector<std::string> entries;
    std::int32_t length = 0;
    std::int32_t version = 0;
    // One test covers both steps because the reader keeps its first error. Entries read before a
    // failure are dropped with the local vector, so a caller never gets part of a collection.
    if (!(ReadPreamble(r) && ReadList(r, entries, length, version)))
        return Result<PlayerData>::Error(r.error());
    // Capacity and version go back with the entries, which lets a decoded record be encoded again
    // with the same array length and modification count. The size needs no argument, as it equals
    // the number of entries.
    return PlayerData{TrackedList::Restore(std::move(entries), length, version)};
}

}  // namespace kivo::nrbf
