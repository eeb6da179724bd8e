// Per-frame input edges.
#include "host/services/input.h"

#include <algorithm>

namespace kivo {

// Keeps the previous state for the edge tests; a second call within one frame would lose that
// frame's edges.
void Input::BeginFrame(InputState now) {
    before_ = std::move(now_);
    now_ = std::move(now);
}

bool Input::Held(const InputState& s, KeyCode k) {
    return std::find(s.keysHeld.begin(), s.keysHeld.end(), k) != s.keysHeld.end();
}

}  // namespace kivo
