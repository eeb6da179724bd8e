// The JSON copy of PlayerData, through nlohmann-json.
#include "collection/player_data_json.h"

#include <nlohmann/json.hpp>

namespace kivo {

std::string ToJson(const PlayerData& data) {
    nlohmann::ordered_json record;
    record["ListKartuTerscan"] = data.ListKartuTerscan.entries();
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kivo
