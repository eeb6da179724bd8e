// The save file's encoding: one PlayerData record as a binary object-graph stream, written byte for byte in
// one fixed form and read back with every length and count checked.
#pragma once

#include <cstdint>
#include <span>

#include "collection/player_data.h"
#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo::nrbf {

// Limits every stream is held to, far above any real collection (100 printed items with short names).
// The reader rejects anything beyond them before allocating; the writer refuses to produce a stream
// that its own reader would reject.
inline constexpr std::int32_t kMaxArraySlots = 1 << 20;
inline constexpr std::int32_t kMaxEntryBytes = 4096;

// The stream of `data`: the array is as long as the list's capacity, its empty slots follow the entries
// as one null record, and the list's version is stored as its modification count. Fails only when the
// list exceeds the limits above.
Result<Bytes> Encode(const PlayerData& data);

// Reads the form Encode writes, also accepting empty slots written as any sequence of null records.
// Anything else fails with a message that names the byte offset and what was found there. Bytes after
// the end-of-stream record are ignored.
Result<PlayerData> Decode(std::span<const std::uint8_t> stream);

}  // namespace kivo::nrbf
