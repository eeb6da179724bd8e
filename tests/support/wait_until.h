// Waiting in a test for what another thread or process does: the condition is polled until it holds, up to
// a limit generous enough for a loaded two-core machine running the sanitizer build. A healthy run meets
// the condition in milliseconds; the limit only decides how long a broken one takes to fail.
#pragma once

#include <chrono>
#include <thread>

namespace kivo::testing {

inline constexpr std::chrono::seconds kEventLimit{120};

// Calls `done` every few milliseconds until it returns true (then true) or `limit` has passed (then false).
// `done` may do a step of its own each call, such as a frame loop's poll.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::steady_clock::duration limit = kEventLimit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace kivo::testing
