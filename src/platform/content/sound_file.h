// Reads a sound of the content folder (any format libsndfile reads: WAV, FLAC, Ogg) as a mono clip.
#pragma once

#include <memory>
#include <string>

#include "host/assets.h"
#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo {

// The longest clip read: ten minutes at 48 kHz (the longest generated clip, the music loop, is 17 s), about
// 115 MB of mono floats.
inline constexpr long long kMaxSoundFrames = 48000LL * 60 * 10;
inline constexpr int kMaxSoundChannels = 8;

Result<std::shared_ptr<AudioClip>> ReadSound(const std::string& name, const std::string& file);
// The same from bytes already read; `file` names them in the error.
Result<std::shared_ptr<AudioClip>> DecodeSound(const std::string& name, const std::string& file,
                                               const Bytes& bytes);

}  // namespace kivo
