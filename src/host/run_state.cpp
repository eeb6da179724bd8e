// The registry of run resets.
#include "host/run_state.h"

#include <vector>

namespace kivo {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool RunState::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void RunState::ResetRun() {
    for (auto& r : Resets()) r();
}

}  // namespace kivo
