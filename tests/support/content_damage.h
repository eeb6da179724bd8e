// Damaged copies of generated content files, made from the good ones: the content loader's damage table and
// the content fuzz target's seeds share them.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kivo::damage {

using Bytes = std::vector<std::uint8_t>;

// A whole PNG of 69 bytes whose header declares width x height RGBA pixels (and whose one IDAT holds
// nothing of them).
Bytes PngDeclaring(std::uint32_t width, std::uint32_t height);

// A .glb with its JSON chunk replaced by `edit`'s result on the parsed one (binary chunk kept).
Bytes EditGlb(const Bytes& glb, const std::function<void(nlohmann::json&)>& edit);
// A .glb whose JSON opens with an "extras" array nested `depth` deep (too deep to build as a json value).
Bytes GlbWithDeepExtras(const Bytes& glb, int depth);
// `depth` nested arrays, the text of a JSON file nothing can parse recursively.
std::string DeepArray(int depth);

// A FLAC file with the total number of samples of its STREAMINFO block set to `samples` (36 bits).
Bytes FlacDeclaring(const Bytes& flac, std::uint64_t samples);

}  // namespace kivo::damage
