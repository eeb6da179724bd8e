// The back key never leaves a screen: every frame the key goes down, the watcher finds no earlier screen
// and writes "Last scene". At most one lives, on its own persistent node: every screen layout carries a
// "BackKeyWatcher" node, and the first copy that comes into being stays for the run while later copies
// remove themselves, as the persistent root does.
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class BackKeyWatcher : public Component {
  public:
    static constexpr std::string_view kTypeName = "BackKeyWatcher";

    void Awake() override;
    void Update() override;

    // What the back key and the scan screens' back button do.
    static void GoBack();
    // Creates the watcher on a new persistent node unless one is alive.
    static void EnsureExists(Scene& scene);
};

}  // namespace kivo
