// Reading the content folder's files: regular files only, each kind with a size cap, and JSON with a
// nesting cap, every failure worded "<file>: <what is wrong>".
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo {

// Caps per kind of file. Each is far above what the generated content holds (in brackets) and what an
// artist's replacement plausibly needs, and low enough that a damaged or hostile file cannot make the
// program allocate without bound at start.
inline constexpr std::size_t kMaxListBytes = std::size_t(4) << 20;      // manifest, sprite lists (17 KB)
inline constexpr std::size_t kMaxPictureBytes = std::size_t(64) << 20;  // atlas PNG (3.9 MB)
inline constexpr std::size_t kMaxModelBytes = std::size_t(64) << 20;    // .glb/.gltf and its files (0.2 MB)
inline constexpr std::size_t kMaxSoundBytes = std::size_t(64) << 20;    // a sound file (0.4 MB)
// How deep arrays and objects may nest in a content JSON (the generated ones: 5). The JSON readers recurse
// once per level, so an unchecked 100 000-deep array overflows the stack.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The whole file. "missing" only when there is no such file (ENOENT); "not a regular file" for folders,
// pipes and devices; "too large (N bytes, at most M)"; otherwise the system's reason.
Result<Bytes> ReadContentFile(const std::string& file, std::size_t maxBytes);

// An error naming how deep `text` nests when arrays and objects (outside strings) nest deeper than
// kMaxJsonDepth; a cheap scan that does not check the rest of the syntax.
Status CheckJsonDepth(std::string_view text);

// Reads, checks the nesting of and parses a JSON list of kMaxListBytes at most; the error names the file and
// says it is not a `what`.
Result<nlohmann::json> ReadContentJson(const std::string& file, const std::string& what);

}  // namespace kivo
