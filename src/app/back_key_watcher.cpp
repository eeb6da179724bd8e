// The back-key watcher.
#include "app/back_key_watcher.h"

#include "host/debug_log.h"
#include "host/run_state.h"
#include "host/scene.h"

namespace kivo {

namespace {
Ref<BackKeyWatcher> g_watcher;
const bool kReset = RunState::OnReset([] { g_watcher = nullptr; });
}  // namespace

void BackKeyWatcher::Update() {
    if (scene().input().GetKeyDown(KeyCode::Escape)) GoBack();
}

void BackKeyWatcher::GoBack() { Debug::Log("Last scene"); }

void BackKeyWatcher::EnsureExists(Scene& scene) {
    if (g_watcher) return;
    Node* node = scene.CreateNode("BackKeyWatcher");
    scene.DontDestroyOnLoad(node);
    g_watcher = node->AddComponent<BackKeyWatcher>();
}

}  // namespace kivo
