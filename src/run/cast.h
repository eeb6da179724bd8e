// The roster: the fourteen characters in character-index order. The rows are made from content/cast.json
// when the program is built (kivo-content --cast-rows), so the code tables, the screen layouts (expanded by
// tools/kivo-content) and the tests all read the one roster file and the program reads no file for it.
#pragma once

#include <array>
#include <string_view>

namespace kivo {

struct CastMember {
    // In marker names: Kartu_<token>_<n> and Tattoo_<token>_<n>, n from 1.
    std::string_view token;
    // The short form the collection panel finds a character's pictures by (CD_<fragment>...,
    // TO_<fragment>...).
    std::string_view fragment;
    // What the reveal shows.
    std::string_view displayName;
    int cards;
    int tattoos;
};

inline constexpr std::array kCast = {
#include "run/cast_rows.inc"
};

}  // namespace kivo
