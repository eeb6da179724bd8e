// Built-in assets.
#include "main/builtin_assets.h"

#include <memory>

#include "host/assets.h"
#include "host/mesh.h"

namespace kivo {

namespace {

// A unit square centred on its pivot in the x-y plane, its picture upright (v up), turned as the face
// mask's triangles are.
std::shared_ptr<Mesh> PictureSurface() {
    auto square = std::make_shared<Mesh>(
        "PictureSurface",
        std::vector<Vec3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    square->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    square->triangles = {0, 1, 2, 0, 2, 3};
    return square;
}

}  // namespace

void AddBuiltInAssets(Assets& assets) {
    assets.Add(std::make_shared<Material>("CollectionOwned", Color{1, 1, 1, 1}));
    assets.Add(std::make_shared<Material>("CollectionNotOwned", Color{0.3f, 0.3f, 0.3f, 0.6f}));
    assets.Add(PictureSurface());
}

}  // namespace kivo
