// The face screen of the tests (face_screen.json) on the test host: its assets (with the tattoo sprite
// sheet), a second screen to leave to, and the choice of which picture surface runs (each surface starts
// inactive).
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/game_manager.h"
#include "host/mesh.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/sprite_sheet.h"
#include "host/texture.h"
#include "support/test_host.h"

namespace kivo::testing {

inline constexpr int kMaskMeshVertices = 32;

// Landmark i at (x0 + i, y0 + 2i).
inline std::array<float, 60> Landmarks(float x0, float y0) {
    std::array<float, 60> p{};
    for (int i = 0; i < 30; ++i) {
        p[2 * i] = x0 + float(i);
        p[2 * i + 1] = y0 + 2 * float(i);
    }
    return p;
}

class FaceScreen {
  public:
    // The mask mesh's vertex i sits at (1000 + i, 2000 + i, 5) in the layout's content.
    explicit FaceScreen(int maskVertices = kMaskMeshVertices) {
        for (const char* m : {"CameraPicture", "MaskLook", "OwnedTattoo", "LockedTattoo"})
            host.assets.Add(std::make_shared<Material>(m));
        host.assets.Add(SpriteSheet::StandIn("FaceTattoos", std::vector<Sprite>{{"TO_Locked", 10, 10},
                                                                                {"TO_Aqualis_1", 300, 100},
                                                                                {"TO_Zephra_2", 120, 80},
                                                                                {"TO_Mosswen_1", 50, 100},
                                                                                {"TO_Bramble_3", 100, 100},
                                                                                {"TO_Extra_9", 64, 64}}));
        std::vector<Vec3> vertices;
        for (int i = 0; i < maskVertices; ++i) vertices.push_back({1000.f + float(i), 2000.f + float(i), 5});
        host.assets.Add(std::make_shared<Mesh>("FaceMaskMesh", vertices));
        host.AddScreenFile("KivoFotoFaceAR", std::string(KIVO_SOURCE_DIR) + "/tests/face/face_screen.json");
        host.AddScreen("KivoMainMenu", R"({"nodes": [{"name": "Menu"}]})");
    }

    // Opens the face screen with the named picture surfaces running ("MaskSurface", "HeadSurface",
    // "HeadSurface1"); they start in the first frame.
    void Open(std::initializer_list<const char*> surfaces) {
        host.Open("KivoFotoFaceAR");
        for (const char* s : surfaces) Surface(s)->SetActive(true);
    }

    // Puts marker names into the collection, in order.
    static void Collect(std::initializer_list<const char*> entries) {
        for (const char* e : entries) GameManager::listTerScan.Add(e);
    }

    Node* Surface(const std::string& name) const { return host.At("PictureFrame/" + name); }
    Node* Frame() const { return host.At("PictureFrame"); }
    Node* Mask() const { return host.At("PictureFrame/Mask"); }
    Mesh& MaskMesh() const { return *host.Get<MeshHolder>("PictureFrame/Mask")->mesh(); }
    bool Visible(const std::string& path) const {
        Node* n = host.At(path);
        return n && n->activeInHierarchy();
    }
    const Texture* PictureOn(const std::string& surface) const {
        return host.Get<MeshRenderer>("PictureFrame/" + surface)->material().mainTexture.get();
    }

    TestHost host;
    FakeFaceTracker& tracker = host.faceTracker;
};

}  // namespace kivo::testing
