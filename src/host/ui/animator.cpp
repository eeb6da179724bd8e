// Animation controller: which state plays on which layer.
#include "host/ui/animator.h"

#include <algorithm>

#include "host/scene.h"
#include "host/services/debug_log.h"

namespace kivo {

// Records what each layer plays and answers from that record. Play replaces the layer's entry with
// the state, its starting point and the scene time; nothing here advances it, so the getters
// report the start, not the present position.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (std::find(states.begin(), states.end(), stateName) == states.end()) {
        Debug::LogWarning("animator on '" + node().Path() + "' has no state '" + stateName + "'");
        return;
    }
    layers_[layer] = Playing{stateName, normalizedTime, scene().time()};
    ++playCount_;
    const auto names = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), stateName) != list.end();
    };
    if (names(showStates)) node().SetActive(true);
    // Hiding comes second, so a state in both lists leaves the node hidden.
    if (names(hideStates)) node().SetActive(false);
}

std::string Animator::currentState(int layer) const {
    // Unlike operator[], find adds no entry for an unplayed layer.
    auto it = layers_.find(layer);
    return it == layers_.end() ? std::string() : it->second.state;
}

float Animator::startNormalizedTime(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? 0.f : it->second.normalizedTime;
}

double Animator::startTime(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? 0.0 : it->second.startTime;
}

}  // namespace kivo
