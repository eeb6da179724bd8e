// Character tokens and their display names from the roster.
#include "scan/marker_name.h"

#include "run/cast.h"

namespace kivo {

namespace {
// Cuts the character token out of a marker name, builds the sprite and display names from it, and
// trims names before they are compared.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
}  // namespace

std::optional<std::string> CharacterToken(std::string_view markerName) {
    auto first = markerName.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    auto rest = markerName.substr(first + 1);
    // For "Kartu_Zephra_1" the rest is "Zephra_1" and the cut falls at 6; without a second "_" the
    // whole rest is kept.
    return std::string(rest.substr(0, rest.find('_')));
}

std::string PortraitSpriteName(std::string_view token) {
    return "PP_" + std::string(token);
}

std::string DisplayName(std::string_view token) {
    for (const CastMember& member : kCast)
        if (member.token == token) return std::string(member.displayName);
    return std::string(token);
}

std::string_view TrimWhiteSpace(std::string_view text) {
    auto begin = text.find_first_not_of(kWhiteSpace);
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(kWhiteSpace);
    return text.substr(begin, end - begin + 1);
}

}  // namespace kivo
