// Meshes and their holders, renderers and their materials, and cameras.
#include <gtest/gtest.h>

#include "host/camera.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/texture.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// The three holders cover a mesh shared by two nodes and a holder without a mesh. Bending A's
// vertices must leave both the asset and B's mesh as they were.
TEST(Meshes, AHolderBendsItsOwnCopyAndRewritingTheVerticesReusesTheirStorage) {
    TestHost host;
    auto shared = std::make_shared<Mesh>("Shared", std::vector<Vec3>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    host.assets.Add(shared);
    host.AddScreen("S", R"({"nodes": [{"name": "A", "components": [{"type": "MeshHolder", "mesh": "Shared"}]},
                                      {"name": "B", "components": [{"type": "MeshHolder", "mesh": "Shared"}]},
                                      {"name": "C", "components": [{"type": "MeshHolder"}]}]})");
    host.Open("S");
    std::shared_ptr<Mesh> a = host.Get<MeshHolder>("A")->mesh();
    // This is a copy of the vertices, so changing it does nothing to the mesh until SetVertices is
    // called. The count stays at three, which lets the mesh keep its storage.
    std::vector<Vec3> vertices = a->vertices();
    vertices[0] = {-4, 0, 8};
    const Vec3* storage = a->vertices().data();
    a->SetVertices(vertices);
    EXPECT_EQ(a->vertices().data(), storage);
    EXPECT_EQ(a->bounds(), (Bounds{{1, 1, 1}, {1, 1, 1}})) << "bounds wait for RecalculateBounds";
    a->RecalculateBounds();
    // Bounds are a centre and half sizes. With the vertices (-4, 0, 8), (1, 1, 1) and (2, 2, 2), x
    // runs from -4 to 2, giving centre -1 and half size 3, and z runs from 1 to 8, giving 4.5 and
    // 3.5.
    EXPECT_EQ(a->bounds(), (Bounds{{-1, 1, 4.5f}, {3, 1, 3.5f}}));

    EXPECT_EQ(shared->vertices()[0], (Vec3{0, 0, 0}));
    EXPECT_EQ(host.Get<MeshHolder>("B")->mesh()->vertices()[0], (Vec3{0, 0, 0}));
    EXPECT_EQ(host.Get<MeshHolder>("A")->mesh(), a) << "one copy per holder";
    EXPECT_EQ(host.Get<MeshHolder>("C")->mesh(), nullptr);
}

TEST(Renderers, SettingAPictureChangesOnlyThatRenderersMaterial) {
    TestHost host;
    host.assets.Add(std::make_shared<Material>("Look", Color{1, 0, 0, 1}));
    host.AddScreen("S",
                   R"({"nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Look"}]},
                                      {"name": "B", "components": [{"type": "MeshRenderer", "material": "Look"}]}]})");
    host.Open("S");
    auto picture = std::make_shared<ImageTexture>(2, 2);
    // material() hands out this renderer's own instance, which starts with the look's red. Writing
    // to it therefore reaches neither B nor the stored asset.
    Material& a = host.Get<MeshRenderer>("A")->material();
    a.mainTexture = picture;
    EXPECT_EQ(a.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(host.Get<MeshRenderer>("B")->material().mainTexture, nullptr);
    EXPECT_EQ(host.assets.Find<Material>("Look")->mainTexture, nullptr);
}

TEST(Cameras, TheMainCameraIsTheActiveOneWithTheTagAndAViewportComesFromTheLayout) {
    TestHost host;
    host.AddScreen("S", R"({"nodes": [
        {"name": "Model", "components": [{"type": "Camera", "rect": [0.125, 0, 0.75, 1], "fieldOfView": 40}]},
        {"name": "Hidden", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "orthographic": true}]}]})");
    host.Open("S");
    // Model is active but has no tag, and Hidden has the tag but is inactive, so neither may be
    // chosen although both come before Main in the layout.
    EXPECT_EQ(Camera::Main(*host.scene), host.Get<Camera>("Main"));
    EXPECT_EQ(host.Get<Camera>("Model")->rect, (Rect{0.125f, 0, 0.75f, 1}));

    // The rect has three numbers instead of four, and the message must name the file, the node,
    // the component and the field.
    host.AddScreen("Bad",
                   R"({"nodes": [{"name": "X", "components": [{"type": "Camera", "rect": [0, 0, 1]}]}]})");
    EXPECT_EQ(host.scene->LoadScreenNow("Bad").message(),
              "Bad.json: node 'X': component 'Camera': field 'rect': expected [x, y, width, height]");
}

}  // namespace
}  // namespace kivo::testing
