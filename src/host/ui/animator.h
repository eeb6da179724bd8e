// Plays named animation states, one at a time per layer; what a state shows is the renderer's business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/schema.h"

namespace kivo {

class Animator : public Component {
public:
    static constexpr std::string_view kTypeName = "Animator";

    // Starts `state` from its beginning on `layer`, replacing what that layer played.
    void Play(std::string_view state, int layer = 0);
    // The state last started on a layer; empty if none.
    std::string_view CurrentState(int layer = 0) const;

private:
    std::vector<std::string> layers_;
};

}  // namespace kivo
