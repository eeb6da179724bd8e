// Built-in assets.
#include "main/builtin_assets.h"

#include <memory>

#include "host/assets.h"

namespace kivo {

void AddBuiltInAssets(Assets& assets) {
    assets.Add(std::make_shared<Material>("CollectionOwned", Color{1, 1, 1, 1}));
    assets.Add(std::make_shared<Material>("CollectionNotOwned", Color{0.3f, 0.3f, 0.3f, 0.6f}));
}

}  // namespace kivo
