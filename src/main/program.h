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
    // Where the image tracker's pictures come from: "demo" or a camera source spec.
    std::string camera = "demo";
    bool help = false;
};

Result<ProgramOptions> ParseArguments(const std::vector<std::string>& args);
std::string Usage();

// Runs headless for the given time, printing one line per frame: the screen shown and its visible panels.
// Returns the process exit code; a broken shipped layout refuses the start with the reason.
int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kivo
