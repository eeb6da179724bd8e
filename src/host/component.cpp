// Component plumbing that reaches the scene.
#include "host/component.h"

#include "host/node.h"
#include "host/scene.h"

namespace kivo {

// Passes a component's requests on to the scene that holds its node. Reaching the scene, its
// services or its routines needs a node already set, while SetEnabled and isActiveAndEnabled also
// work without one.
Component::~Component() = default;

Scene& Component::scene() const {
    return node_->scene();
}

Services& Component::services() const {
    return node_->scene().services();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive node only the flag changes.
    if (node_ && node_->activeInHierarchy()) node_->scene().SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    scene().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    scene().StopRoutines(*this);
}

}  // namespace kivo
