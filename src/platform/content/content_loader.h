// Loads a content folder's generated assets into Assets by name: the sprite sheets, models and sound
// clips its manifest.json lists (see docs/content.md for the folder's layout).
#pragma once

#include <string>

#include "host/assets.h"
#include "host/result.h"

namespace kivo {

// Adds every listed asset. Each missing or damaged file is one line of the error ("<file>: <what is
// wrong>"); the assets of whole files are added even then, so a caller may report and refuse to start.
// It does not throw: whatever a reader or a library throws becomes that file's line.
Status LoadContent(const std::string& folder, Assets& assets);

}  // namespace kivo
