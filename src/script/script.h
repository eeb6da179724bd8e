// Scripts: a user's session written down, one step a line (docs/scripts.md), parsed into steps the runner
// plays against a running program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/result.h"

namespace kivo {

class FileSystem;

// The longest journey is a few kilobytes; a file beyond a megabyte is no script someone wrote (a log, a
// picture, a device's endless bytes) and is refused before it is read.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
// Every wait and gesture lasts at most an hour of program time: a longer one (`wait 1e300`) would run on
// for ever in effect. Frames are capped at what an hour takes at the program's highest rate, 1000 a second.
inline constexpr double kMaxStepSeconds = 60 * 60;
inline constexpr int kMaxStepFrames = 60 * 60 * 1000;

enum class StepKind {
    TapNode,      // path
    TapPoint,     // from
    Drag,         // from, to, seconds
    DragAndHold,  // from, to, seconds: the finger stays down at `to` until Lift
    Lift,
    Pinch,  // from (centre), amount (start distance), amount2 (end distance), seconds
    Turn,   // from (centre), amount (degrees), seconds
    Back,
    Slide,           // path, amount
    WaitSeconds,     // seconds
    WaitFrames,      // count
    WaitUntil,       // path, active, seconds (time-out)
    WaitUntilText,   // path, text, seconds (time-out)
    Screenshot,      // path (a file)
    ExpectActive,    // path, active
    ExpectText,      // path, text
    ExpectFile,      // path (a file)
    ExpectScreen,    // text
    ExpectSlider,    // path, amount
    ExpectToggle,    // path, active (on)
    ExpectMaterial,  // path, text (the material's name)
    ExpectSprites,   // path, text (the sprite names shown under the node, blank-separated)
    ExpectVolume,    // path, amount
    ExpectLog,       // text, count (-1: at least once)
    ExpectNoErrors,
};

struct Step {
    int line = 0;
    std::string source;  // the line as written, for messages
    StepKind kind = StepKind::Back;
    std::string path;
    std::string text;
    Vec2 from, to;
    float amount = 0;
    float amount2 = 0;
    double seconds = 0;
    int count = 0;
    bool active = true;
};

struct Script {
    std::string file;
    std::vector<Step> steps;
};

// Parses a whole script; the first malformed line fails it with "FILE:LINE: why".
Result<Script> ParseScript(std::string_view text, std::string file);
// Reads and parses a script file: a regular file of at most kMaxScriptBytes (a pipe, a device or a folder
// is refused at once, without waiting on it), failing with "FILE: why" or "FILE:LINE: why".
Result<Script> LoadScript(const FileSystem& files, const std::string& file);

}  // namespace kivo
