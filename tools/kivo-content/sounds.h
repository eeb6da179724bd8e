// The program's sounds, synthesised from content/sounds.json and written as WAV files with libsndfile.
#pragma once

#include <filesystem>

#include "host/result.h"
#include "manifest.h"

namespace kivo::content {

Status WriteSounds(const std::filesystem::path& source, const std::filesystem::path& folder,
                   Manifest& manifest);

}  // namespace kivo::content
