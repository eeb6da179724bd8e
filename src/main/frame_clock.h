// The time step of each frame. Headless runs and scripts take a fixed step, so that every run is the same;
// a window follows the wall clock, so that a machine that draws fewer frames than asked still shows the
// splash, the pop-ups and the loading bar in real time.
#pragma once

#include <chrono>
#include <optional>

namespace kivo {

class FrameClock {
  public:
    using Clock = std::chrono::steady_clock;
    // A stall (a slow screen load, a debugger) is at most this long a step, so that nothing jumps ahead by
    // more than a few frames at once.
    static constexpr double kMaxStepSeconds = 0.25;

    FrameClock(float fixedStep, bool followWallClock) : fixedStep_(fixedStep), wallClock_(followWallClock) {}

    // The step of the frame that starts at `now`: the fixed step for the first frame, after a Restart and
    // without the wall clock; otherwise the time since the last frame began, up to kMaxStepSeconds.
    float Step(Clock::time_point now);
    // The next step is a fixed one again: the time the window spent paused is not played.
    void Restart() { last_.reset(); }
    bool followsWallClock() const { return wallClock_; }

  private:
    float fixedStep_;
    bool wallClock_;
    std::optional<Clock::time_point> last_;
};

}  // namespace kivo
