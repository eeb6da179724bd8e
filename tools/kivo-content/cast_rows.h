// The roster's C++ rows for the program's code tables (src/run/cast.h): one `CastMember{...},` per
// character in index order, made from the cast the content tool has read and checked.
#pragma once

#include <filesystem>

#include "cast.h"
#include "host/result.h"

namespace kivo::content {

// Rewrites `file` only when the rows change, so an edit to a field the code does not read (a character's
// look) rebuilds nothing.
Status WriteCastRows(const Cast& cast, const std::filesystem::path& file);

}  // namespace kivo::content
