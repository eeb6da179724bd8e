// Builds save streams record by record, so a test states the bytes it expects (or feeds) in the file's terms.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "host/services/file_system.h"

namespace kivo::test {

inline constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kListTypeName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

class SaveStream {
  public:
    SaveStream& Byte(std::uint8_t b) {
        bytes_.push_back(b);
        return *this;
    }
    SaveStream& Int32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    SaveStream& Raw(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Seven bits of the byte count at a time, low first, then the bytes.
    SaveStream& Text(std::string_view text) {
        for (auto n = static_cast<std::uint32_t>(text.size());; n >>= 7) {
            Byte(static_cast<std::uint8_t>(n >= 0x80 ? (n & 0x7f) | 0x80 : n));
            if (n < 0x80) break;
        }
        return Raw(text);
    }
    // Remembers where the next byte goes, for tests that damage a stream at a known place.
    SaveStream& Mark(const std::string& name) {
        marks_[name] = bytes_.size();
        return *this;
    }

    SaveStream& Entry(std::int32_t objectId, std::string_view text) {
        return Byte(6).Int32(objectId).Text(text);
    }
    SaveStream& End() { return Mark("MessageEnd").Byte(11); }

    std::size_t At(const std::string& name) const { return marks_.at(name); }
    const std::map<std::string, std::size_t>& Marks() const { return marks_; }
    const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
    std::map<std::string, std::size_t> marks_;
};

// Every record up to and including the entries array's Length; the array items and the end follow.
inline SaveStream Preamble(std::int32_t size, std::int32_t version, std::int32_t length) {
    SaveStream s;
    s.Mark("SerializationHeader").Byte(0).Int32(1).Int32(-1).Int32(1).Int32(0);
    s.Mark("BinaryLibrary").Byte(12).Int32(2).Text(kLibraryName);
    s.Mark("ClassWithMembersAndTypes").Byte(5).Int32(1).Text("PlayerData").Int32(1).Text("ListKartuTerscan");
    s.Byte(3).Text(kListTypeName).Int32(2);
    s.Mark("MemberReference to the list").Byte(9).Int32(3);
    s.Mark("SystemClassWithMembersAndTypes").Byte(4).Int32(3).Text(kListTypeName).Int32(3);
    s.Text("_items").Text("_size").Text("_version").Byte(6).Byte(0).Byte(0).Byte(8).Byte(8);
    s.Mark("MemberReference to the array").Byte(9).Int32(4);
    s.Mark("_size").Int32(size).Mark("_version").Int32(version);
    s.Mark("ArraySingleString").Byte(17).Int32(4).Mark("Length").Int32(length);
    return s;
}

}  // namespace kivo::test
