// A check of how deeply a JSON text nests, made on the bytes before any parser sees them: the parsers
// recurse once a level, so a file of nested brackets would otherwise overflow the stack.
#pragma once

#include <cstddef>
#include <string_view>

namespace kivo {

// The line (from 1) of the first bracket that opens a level past `maxDepth`, or 0 when the text stays
// within it. Strings are skipped, so brackets inside texts do not count.
std::size_t LineNestedTooDeep(std::string_view text, std::size_t maxDepth);

}  // namespace kivo
