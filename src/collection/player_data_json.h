// The compact JSON copy of a PlayerData record that the save component keeps as a debug aid.
#pragma once

#include <string>

#include "collection/player_data.h"

namespace kivo {

// {"ListKartuTerscan":[...]} with the entries as JSON strings in list order and no spaces. Bytes that are
// not valid UTF-8 come out as U+FFFD, so any entry converts.
std::string ToJson(const PlayerData& data);

}  // namespace kivo
