// The kivo program: options, wiring of the desktop services into the scene host, and the frame loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/result.h"
#include "main/display.h"

namespace kivo {

// What goes to standard error: errors and warnings only; also the system's own log lines; also the
// program's notes on where it found its folders and how it steps its frames.
enum class Verbosity { Quiet, Normal, Verbose };

struct ProgramOptions {
    std::string content;  // packaged assets folder; empty: KIVO_CONTENT or the content beside the program
    std::string screen = "KivoMainMenu";
    double seconds = 0;  // 0: 3 s headless, until the window is closed with a window
    int fps = 30;
    // Camera sources: the rear camera (the card scanner's, and face mode's rear) and face mode's front one;
    // "auto" is the webcam when there is one, else the demo feed (for the scanner, the loaded prints sliding
    // by on a table).
    std::string camera = "auto";
    std::string faceCamera = "auto";
    std::string faceModel;  // the 68-point landmark model; empty: the Debian package's
    std::string script;     // a script to play instead of the timed run (docs/scripts.md)
    std::string language;   // "id" or "en", taken on the first start only; empty: the stored or the layouts'
    DisplayMode display = DisplayMode::Auto;
    int width = 1080, height = 1920;
    int samples = 0;          // samples a pixel; 0: 4 on a GPU, 1 on a software renderer
    std::string screenshots;  // a folder for a PNG of the screen each second of program time and at the end
    bool frames = false;      // a line per frame on the output
    Verbosity verbosity = Verbosity::Normal;
    bool help = false;
    bool version = false;
};

Result<ProgramOptions> ParseArguments(const std::vector<std::string>& args);
std::string Usage();
// The project's version, as the build was told it ("0.1.0").
std::string ProgramVersion();

// Runs for the given time (a window also until it is closed), drawing every frame and, with `frames`,
// printing one line per frame: the screen shown and its visible panels, and while face mode tracks, the face
// tracker's state; or, with a script, plays its steps and ends after the last. A window's frames follow the
// wall clock and pause while it is minimised or in the background; headless runs and scripts take the
// fixed step of --fps. Returns the process exit code: 1 for broken
// shipped content (refusing the start with the reason) or a failed script step, 2 for an unreadable script,
// 128 + the signal when Ctrl+C or SIGTERM ended the run between two frames.
int RunProgram(const ProgramOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kivo
