// The frame step from the wall clock.
#include "main/frame_clock.h"

#include <algorithm>

namespace kivo {

float FrameClock::Step(Clock::time_point now) {
    if (!wallClock_) return fixedStep_;
    const std::optional<Clock::time_point> last = last_;
    last_ = now;
    if (!last) return fixedStep_;
    const double seconds = std::chrono::duration<double>(now - *last).count();
    return float(std::clamp(seconds, 0.0, kMaxStepSeconds));
}

}  // namespace kivo
