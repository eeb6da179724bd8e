// Log lines to standard error.
#include "platform/desktop/terminal_log.h"

#include <cstdio>

namespace kivo {

// Filters by level first, then prints with an explicit length, because a string_view need not end
// in a zero byte.
void TerminalLog::Write(LogLevel level, std::string_view line) {
    if (level < least_) return;
    const char* mark = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", mark, int(line.size()), line.data());
}

}  // namespace kivo
