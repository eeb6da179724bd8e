// The persistent root.
#include "app/dont_destroy_manager.h"

#include "host/run_state.h"
#include "host/scene.h"

namespace kivo {

// Awake reads this to choose between destroying its own node and claiming the role; a run reset
// clears it so the next first copy can stay.
Ref<DontDestroyManager> DontDestroyManager::singleton;

namespace {
const bool kReset = RunState::OnReset([] { DontDestroyManager::singleton = nullptr; });
}  // namespace

void DontDestroyManager::Awake() {
    if (singleton) {
        scene().Destroy(&node());
        return;
    }
    singleton = this;
    scene().DontDestroyOnLoad(&node());
}

}  // namespace kivo
