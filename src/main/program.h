// The kivo program: options, wiring of the desktop services into the scene host, and the frame loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/result.h"
#include "main/display.h"

namespace kivo {

struct ProgramOptions {
    std::string content;  // packaged assets folder; empty: KIVO_CONTENT or the build's content folder
    std::string screen = "KivoMainMenu";
    double seconds = 0;  // 0: 3 s headless, until the window is closed with a window
    int fps = 30;
    DisplayMode display = DisplayMode::Auto;
    int width = 1080, height = 1920;
    std::string screenshots;  // a folder for a PNG of the screen each second of program time and at the end
    bool help = false;
};

Result<ProgramOptions> ParseArguments(const std::vector<std::string>& args);
std::string Usage();

// Runs for the given time (a window also until it is closed), drawing every frame and printing one line
// per frame: the screen shown and its visible panels. Returns the process exit code; a broken shipped
// layout refuses the start with the reason.
int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kivo
