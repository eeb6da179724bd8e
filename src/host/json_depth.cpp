// The nesting check of JSON texts.
#include "host/json_depth.h"

namespace kivo {

// Scans the bytes once, tracking string state and bracket depth; bracket kinds are not matched, so
// "[}" balances.
std::size_t LineNestedTooDeep(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            // An escaped backslash clears the flag, so a quote right after it ends the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return line;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is skipped, as the unsigned count would wrap.
            --depth;
        }
    }
    return 0;
}

}  // namespace kivo
