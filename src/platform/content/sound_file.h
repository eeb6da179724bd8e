// Reads a sound of the content folder (any format libsndfile reads: WAV, FLAC, Ogg) as a mono clip.
#pragma once

#include <memory>
#include <string>

#include "host/assets.h"
#include "host/result.h"

namespace kivo {

Result<std::shared_ptr<AudioClip>> ReadSound(const std::string& name, const std::string& file);

}  // namespace kivo
