// The kivo program: options, wiring of the desktop services into the scene host, and the frame loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/result.h"

namespace kivo {

struct ProgramOptions {
    std::string content;  // packaged assets folder; empty: KIVO_CONTENT or the build's content folder
    std::string screen = "KivoMainMenu";
    double seconds = 3.0;
    int fps = 30;
    std::string script;    // a script to play instead of the timed run (docs/scripts.md)
    std::string language;  // "id" or "en", taken on the first start only; empty: the stored or the layouts'

    bool help = false;
};

Result<ProgramOptions> ParseArguments(const std::vector<std::string>& args);
std::string Usage();

// Runs headless for the given time, printing one line per frame: the screen shown and its visible panels;
// or, with a script, plays its steps and ends after the last. Returns the process exit code: 1 for a broken
// shipped layout (refusing the start with the reason) or a failed script step, 2 for an unreadable script.
int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kivo
