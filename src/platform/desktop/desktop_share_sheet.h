// The share sheet of the desktop program: the request goes to the debug log and the file to the desktop's
// opener.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/services/share_sheet.h"

namespace kivo {

// Finds the program that opens files on this desktop: its path, or none when it is not installed.
using OpenerLookup = std::function<std::optional<std::string>()>;

// The path of an executable file named `program` in one of the $PATH folders (empty entries, which mean
// the current folder, are skipped).
std::optional<std::string> FindOnPath(const std::string& program);

// Implements ShareSheet::Share for a desktop, which has no share sheet of its own: every request is written
// to the debug log (file, subject, text) and the file is handed to the opener (xdg-open by default), which
// shows it in the user's viewer, from where it can be sent on. The opener runs as its own process with the
// file's absolute path as its only argument, never through a shell, and is not waited for. Subject and
// text reach only the log.
class DesktopShareSheet : public ShareSheet {
  public:
    // Looks for xdg-open on $PATH at each request.
    DesktopShareSheet();
    explicit DesktopShareSheet(OpenerLookup opener);

    Status Share(const ShareRequest& request) override;

  private:
    OpenerLookup opener_;
};

}  // namespace kivo
