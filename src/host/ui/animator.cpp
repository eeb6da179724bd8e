// Animation states per layer.
#include "host/ui/animator.h"

namespace kivo {

void Animator::Play(std::string_view state, int layer) {
    if (layer < 0) return;
    if (std::size_t(layer) >= layers_.size()) layers_.resize(std::size_t(layer) + 1);
    layers_[std::size_t(layer)] = state;
}

std::string_view Animator::CurrentState(int layer) const {
    return layer >= 0 && std::size_t(layer) < layers_.size() ? std::string_view(layers_[std::size_t(layer)])
                                                              : std::string_view{};
}

}  // namespace kivo
