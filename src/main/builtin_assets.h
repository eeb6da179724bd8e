// The assets the program carries in its own code rather than in its content folder.
#pragma once

namespace kivo {

class Assets;

// The collection pictures' two looks: "CollectionOwned" (full colour) and "CollectionNotOwned" (dimmed).
void AddBuiltInAssets(Assets& assets);

}  // namespace kivo
