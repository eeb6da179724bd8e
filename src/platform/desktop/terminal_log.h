// The debug log on the desktop: one line per entry on standard error, warnings and errors marked; lines
// below a least level are left out.
#pragma once

#include "host/services/debug_log.h"

namespace kivo {

class TerminalLog : public DebugLog {
  public:
    explicit TerminalLog(LogLevel least = LogLevel::Info) : least_(least) {}
    void Write(LogLevel level, std::string_view line) override;

  private:
    LogLevel least_;
};

}  // namespace kivo
