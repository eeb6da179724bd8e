// The record the save file holds: the collection of every card and tattoo ever scanned.
#pragma once

#include "run/tracked_list.h"

namespace kivo {

// A plain record; a new one starts with a new, empty list. Entries are marker names ("Kartu_…",
// "Tattoo_…"), unique and in the order first scanned; the caller that adds them keeps them unique.
struct PlayerData {
    TrackedList ListKartuTerscan;

    bool operator==(const PlayerData&) const = default;
};

}  // namespace kivo
