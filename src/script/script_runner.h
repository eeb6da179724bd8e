// Plays a script against the running program: synthetic touches and keys go in through the program's input
// source, expectations read the scene's nodes, the log and the files, and screenshots read the last drawn
// frame through the scene's screen capture.
#pragma once

#include <functional>
#include <iosfwd>

#include "host/result.h"
#include "host/services/input.h"
#include "script/script.h"

namespace kivo {

class Scene;

// The input the program reads while a script runs: what the script holds down for the next frame.
class ScriptInput : public InputSource {
  public:
    InputState Poll() override { return state; }
    InputState state;
};

struct ScriptHooks {
    std::function<void()> frame;     // runs one whole frame of the program
    float frameSeconds = 1.0f / 30;  // the program's fixed time step
};

// Runs the steps in order and stops at the first that fails; the error reads "FILE:LINE: STEP: what was
// seen". Each step is echoed to `out` as it starts, and a run whose steps all pass ends with
// "FILE: every step passed, N frames, T s".
Status RunScript(const Script& script, Scene& scene, ScriptInput& input, const ScriptHooks& hooks,
                 std::ostream& out);

}  // namespace kivo
