// The loading panel's timed fill.
#include "app/loading_manager.h"

#include "host/scene.h"

namespace kivo {

// Start launches a coroutine that fills the bar step by step, then swaps this panel for the next
// node.
void LoadingManager::Start() {
    StartRoutine(Loading());
}

Routine LoadingManager::Loading() {
    for (;;) {
        LoadingValue += 2;
        if (LoadingSlider) LoadingSlider->SetValue(LoadingValue / 100);
        // Steps of 2 pass 98 and stop at 100, on the 50th pass after 49 waits, about 4.9 seconds.
        if (LoadingValue >= 99) {
            SetActiveIfPresent(SetelahLoading.get(), true);
            co_await WaitForEndOfFrame{};
            node().SetActive(false);
            co_return;
        }
        co_await WaitForSeconds{0.1};
    }
}

}  // namespace kivo
