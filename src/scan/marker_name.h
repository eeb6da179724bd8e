// Marker names ("Kartu_Zephra_1", "Tattoo_Mosswen_1"): the character token inside them and the names made
// from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The second "_"-separated part of a marker name (empty when the name has an empty second part), or none
// when the name has no "_".
std::optional<std::string> CharacterToken(std::string_view markerName);

// "PP_" followed by the token.
std::string PortraitSpriteName(std::string_view token);

// The roster's display name of the character, or the token itself when it is no character's.
std::string DisplayName(std::string_view token);

// The text without white space at either end.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace kivo
