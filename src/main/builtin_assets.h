// The assets the program carries in its own code rather than in its content folder.
#pragma once

namespace kivo {

class Assets;

// The collection pictures' two looks: "CollectionOwned" (full colour) and "CollectionNotOwned" (dimmed),
// which the face tattoo picker shares for its owned and locked tattoos; and "PictureSurface", the unit
// square on which the face screen shows the camera picture.
void AddBuiltInAssets(Assets& assets);

}  // namespace kivo
