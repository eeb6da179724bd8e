// The list of generated assets the program loads: which sprite sheets, models and sound clips a content
// folder holds, so a missing file is reported by name and stale files are never picked up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo::content {

struct Manifest {
    std::vector<std::string> spriteSheets;  // sprites/<name>.json and its atlas
    std::vector<std::string> models;        // models/<name>.glb
    std::vector<std::string> clips;         // sounds/<file name>, the clip named without extension
};

// Writes <folder>/manifest.json.
Status WriteManifest(const Manifest& manifest, const std::filesystem::path& folder);

}  // namespace kivo::content
