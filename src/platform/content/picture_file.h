// Reads PNG pictures of the content folder into RGBA pixels.
#pragma once

#include <string>

#include "host/image.h"
#include "host/result.h"
#include "host/services/file_system.h"

namespace kivo {

// The largest picture read, checked against the PNG header before any pixel memory is taken: 64 MB of RGBA
// (the largest generated atlas is 1088 x 1032) and no side past what a GPU texture takes.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

// The picture as straight-alpha RGBA, top row first; the error names the file and what is wrong.
Result<RgbaImage> ReadRgbaPng(const std::string& file);
// The same from bytes already read; `file` names them in the error.
Result<RgbaImage> DecodeRgbaPng(const std::string& file, const Bytes& bytes);

}  // namespace kivo
