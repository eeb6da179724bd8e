// Class-level state that lasts a whole run: each holder registers a reset, and ResetRun puts all of them
// back to their program-start values so a test can begin "a new run" in the same process.
#pragma once

#include <functional>

namespace kivo {

class RunState {
  public:
    // Registers a reset; returns a value so it can initialise a static in a source file.
    static bool OnReset(std::function<void()> reset);
    static void ResetRun();
};

}  // namespace kivo
