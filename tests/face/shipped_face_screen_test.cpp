// The shipped face screen on the scripted face tracker: a tattoo chosen in the picker shows on the head
// while the mask follows the face, both set up from the same camera picture.
#include <gtest/gtest.h>

#include <array>

#include "face/face_mask.h"
#include "face/object_3d.h"
#include "face/pilihan_face_ar_manager.h"
#include "host/mesh.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/ui/button.h"
#include "run/game_manager.h"
#include "support/test_host.h"

namespace kivo {
namespace {

constexpr const char* kItems = "ARCamera/HeadAnchor/FaceARManager/";

// A face whose inner lips (points 28 and 29) are `gap` pixels apart.
std::array<float, 60> Face(float gap) {
    std::array<float, 60> p{};
    for (int i = 0; i < 30; ++i) {
        p[2 * i] = 200.f + 4 * float(i);
        p[2 * i + 1] = 150.f + 3 * float(i % 7);
    }
    p[2 * 28 + 1] = 180;
    p[2 * 29 + 1] = 180 - gap;
    return p;
}

class ShippedFaceScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        host.AddShippedScreens();
        host.Open("KivoFotoFaceAR");  // the save component loads an empty collection
        GameManager::listTerScan.Add("Tattoo_Zephra_2");
        host.Step(2);  // the surfaces start and the camera's first picture arrives
    }
    bool Visible(const std::string& path) const {
        Node* n = host.At(path);
        return n && n->activeInHierarchy();
    }
    // Opens the drawer as its animation would show it, and presses the first (owned) tattoo once its
    // button is ready.
    void ChooseOwnedTattoo() {
        host.At("Canvas/TattooPicker")->SetActive(true);
        host.Run(0.7);
        auto* picker = host.Get<PilihanFaceARManager>("Canvas/FacePicker");
        ASSERT_EQ(picker->listButton.size(), 70u);
        ASSERT_TRUE(picker->listButton[0]->GetComponent<Button>()->interactable);
        picker->listButton[0]->GetComponent<Button>()->Press();
    }
    testing::TestHost host;
};

TEST_F(ShippedFaceScreen, BothFaceComponentsAreSetUpFromTheOnePictureHandler) {
    auto* head = host.Get<Object3D>("PictureFrame/HeadSurface");
    auto* mask = host.Get<FaceMask>("PictureFrame/MaskSurface");
    ASSERT_TRUE(head && mask);
    EXPECT_TRUE(head->initDone);
    EXPECT_TRUE(mask->initDone);
    ASSERT_TRUE(host.faceTracker.live);
    EXPECT_EQ(host.Get<MeshRenderer>("PictureFrame/HeadSurface")->material().mainTexture,
              host.faceTracker.live);
    EXPECT_EQ(host.At("PictureFrame/MaskSurface")->localScale,
              host.At("PictureFrame/HeadSurface")->localScale);
}

TEST_F(ShippedFaceScreen, TheChosenTattooAndTheMaskFollowTheFaceAndTheMouthOpensThePiece) {
    ChooseOwnedTattoo();
    const std::string item = std::string(kItems) + "Zephra_2";
    host.Step();
    EXPECT_FALSE(Visible(item)) << "hidden while no face is found";
    EXPECT_TRUE(Visible("Canvas/FrameScan"));

    host.faceTracker.ShowFace(Face(20));
    host.Step();
    EXPECT_TRUE(Visible(item));
    EXPECT_TRUE(Visible(item + "/MouthOpen"));
    EXPECT_FALSE(Visible("Canvas/FrameScan"));
    ASSERT_TRUE(Visible("PictureFrame/Mask"));
    const Mesh& mesh = *host.Get<MeshHolder>("PictureFrame/Mask")->mesh();
    EXPECT_FLOAT_EQ(mesh.vertices()[28].y, 180);
    EXPECT_FLOAT_EQ(mesh.vertices()[29].y, 160);

    host.faceTracker.ShowFace(Face(5));
    host.Step();
    EXPECT_TRUE(Visible(item));
    EXPECT_FALSE(Visible(item + "/MouthOpen"));

    host.faceTracker.LoseFace();
    host.Step();
    EXPECT_FALSE(Visible(item));
    EXPECT_FALSE(Visible("PictureFrame/Mask"));
    EXPECT_TRUE(Visible("Canvas/FrameScan"));
}

}  // namespace
}  // namespace kivo
