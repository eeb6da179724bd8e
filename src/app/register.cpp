// The screen-flow component types by layout name.
#include "app/register.h"

#include "app/back_key_watcher.h"
#include "app/camera_feed_notice.h"
#include "app/dont_destroy_manager.h"
#include "app/loading_manager.h"
#include "app/manager_scene.h"
#include "run/game_manager.h"

namespace kivo {

// Registers the component types one by one. PindahScene is marked as taking a screen name because
// ManagerScene passes its argument straight to LoadScreen; that mark follows the registration of
// its type.
void RegisterScreenFlowComponents(ComponentRegistry& registry) {
    registry.Register<ManagerScene>();
    registry.TakesScreenName<ManagerScene>("PindahScene");
    registry.Register<GameManager>();
    registry.Register<DontDestroyManager>();
    registry.Register<BackKeyWatcher>();
    registry.Register<LoadingManager>();
    registry.Register<CameraFeedNotice>();
}

}  // namespace kivo
