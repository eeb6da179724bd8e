// The three names of a face tattoo: its collection entry ("Tattoo_Zephra_2"), its sprite name ("TO_Zephra_2")
// and the name of its face item ("Zephra_2").
#pragma once

#include <string>
#include <string_view>

namespace kivo::face {

// Every occurrence of `from`, left to right and not overlapping, replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// A collection entry is a tattoo when the text before its first "_" is exactly "Tattoo".
bool IsTattooEntry(std::string_view entry);
inline std::string TattooSpriteName(std::string_view entry) {
    return ReplaceAll(entry, "Tattoo_", "TO_");
}
inline std::string CollectionEntryOf(std::string_view spriteName) {
    return ReplaceAll(spriteName, "TO_", "Tattoo_");
}
inline std::string FaceItemName(std::string_view spriteName) {
    return ReplaceAll(spriteName, "TO_", "");
}

}  // namespace kivo::face
