// App-wide state and the camera permission request.
#include "run/game_manager.h"

#include "host/run_state.h"
#include "host/scene.h"
#include "host/services/permissions.h"

namespace kivo {

std::string GameManager::SelectedCharacter;
std::map<std::string, std::shared_ptr<AnchorData>> GameManager::DICVariableScript;
TrackedList GameManager::listTerScan;

namespace {
// Statics outlive each GameManager instance, so the reset hook is what empties them between runs.
// The list is replaced by a fresh one because its capacity and version must return to 0 along with
// its entries.
const bool kReset = RunState::OnReset([] {
    GameManager::SelectedCharacter.clear();
    GameManager::DICVariableScript.clear();
    GameManager::listTerScan = TrackedList();
});
}  // namespace

void GameManager::Start() {
    Permissions* permissions = services().permissions;
    if (permissions && !permissions->HasUserAuthorizedPermission(kCameraPermission))
        permissions->RequestUserPermission(kCameraPermission);
}

}  // namespace kivo
