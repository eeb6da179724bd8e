// A screen layout as parsed JSON, with the file it came from.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kivo {

struct LayoutDocument {
    std::string file;  // where it came from, for messages
    nlohmann::json json;
};

}  // namespace kivo
