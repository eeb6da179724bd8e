// The back-key watcher.
#include "app/back_key_watcher.h"

#include "host/run_state.h"
#include "host/scene.h"
#include "host/services/debug_log.h"

namespace kivo {

namespace {
// Awake claims g_watcher or destroys its own node when another watcher holds it, and EnsureExists
// consults the same reference before creating a node.
Ref<BackKeyWatcher> g_watcher;
// After a run reset the next watcher to wake can claim the place.
const bool kReset = RunState::OnReset([] { g_watcher = nullptr; });
}  // namespace

void BackKeyWatcher::Awake() {
    if (g_watcher && g_watcher.get() != this) {
        scene().Destroy(&node());
        return;
    }
    g_watcher = this;
    scene().DontDestroyOnLoad(&node());
}

void BackKeyWatcher::Update() {
    if (scene().input().GetKeyDown(KeyCode::Escape)) GoBack();
}

void BackKeyWatcher::GoBack() {
    Debug::Log("Last scene");
}

void BackKeyWatcher::EnsureExists(Scene& scene) {
    if (g_watcher) return;
    scene.CreateNode("BackKeyWatcher")->AddComponent<BackKeyWatcher>();
}

}  // namespace kivo
