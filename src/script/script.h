// Scripts: a user's session written down, one step a line (docs/scripts.md), parsed into steps the runner
// plays against a running program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/result.h"

namespace kivo {

enum class StepKind {
    TapNode,   // path
    TapPoint,  // from
    Drag,      // from, to, seconds
    Pinch,     // from (centre), amount (start distance), amount2 (end distance), seconds
    Turn,      // from (centre), amount (degrees), seconds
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
Result<Script> LoadScript(const std::string& file);

}  // namespace kivo
