// The debug log on the desktop: one line per entry on standard error, warnings and errors marked.
#pragma once

#include "host/services/debug_log.h"

namespace kivo {

class TerminalLog : public DebugLog {
  public:
    void Write(LogLevel level, std::string_view line) override;
};

}  // namespace kivo
