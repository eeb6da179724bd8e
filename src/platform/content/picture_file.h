// Reads PNG pictures of the content folder into RGBA pixels.
#pragma once

#include <string>

#include "host/image.h"
#include "host/result.h"

namespace kivo {

// The picture as straight-alpha RGBA, top row first; the error names the file and what is wrong.
Result<RgbaImage> ReadRgbaPng(const std::string& file);

}  // namespace kivo
