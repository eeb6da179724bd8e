// The shipped face screen on the scripted face tracker: a tattoo chosen in the picker shows on the head
// while the mask follows the face, both set up from the same camera picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "face/face_ar_manager.h"
#include "face/face_mask.h"
#include "face/face_tattoo_names.h"
#include "face/object_3d.h"
#include "face/pilihan_face_ar_manager.h"
#include "host/mesh.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/texture.h"
#include "host/ui/button.h"
#include "host/ui/screen_space.h"
#include "host/ui/touch_router.h"
#include "run/game_manager.h"
#include "support/test_host.h"

namespace kivo {
namespace {

constexpr const char* kItems = "ARCamera/HeadAnchor/FaceARManager/";

// A face whose inner lips (points 28 and 29) are `gap` pixels apart, its outer eye corners (18 and 21) 65
// apart, the size at which the mouth rule opens above 13.
std::array<float, 60> Face(float gap) {
    std::array<float, 60> p{};
    for (int i = 0; i < 30; ++i) {
        p[2 * i] = 200.f + 4 * float(i);
        p[2 * i + 1] = 150.f + 3 * float(i % 7);
    }
    p[2 * 18] = 240;
    p[2 * 21] = 305;
    p[2 * 18 + 1] = p[2 * 21 + 1] = 200;
    p[2 * 28 + 1] = 180;
    p[2 * 29 + 1] = 180 - gap;
    return p;
}

// The mean colour of a picture's painted pixels, each weighed by its alpha (0..255 a channel).
std::array<double, 3> MeanPaint(const PixelView& view) {
    std::array<double, 3> sum{};
    double weight = 0;
    if (view.format != PixelFormat::Rgba8 || !view.data) return sum;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const std::uint8_t* p = view.data + y * view.rowBytes + 4 * x;
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
            weight += p[3];
        }
    for (double& c : sum) c /= std::max(weight, 1.0);
    return sum;
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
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
        host.At("Canvas/Controls/TattooPicker")->SetActive(true);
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

// The mask wears the chosen tattoo's own paint: two tattoos of different characters give pictures of
// different colours, each unlike the paint shown before a choice.
TEST_F(ShippedFaceScreen, TheMaskWearsTheChosenTattoosColours) {
    host.faceTracker.ShowFace(Face(5));
    host.Step();
    ASSERT_TRUE(Visible("PictureFrame/Mask"));
    auto wornColour = [&] {
        const Material* worn = host.Get<MeshRenderer>("PictureFrame/Mask")->currentMaterial();
        EXPECT_TRUE(worn && worn->mainTexture);
        return MeanPaint(worn && worn->mainTexture ? worn->mainTexture->pixels() : PixelView{});
    };
    const std::array<double, 3> before = wornColour();
    auto* items = host.Get<FaceARManager>("ARCamera/HeadAnchor/FaceARManager");
    std::vector<std::array<double, 3>> chosen;
    for (const char* item : {"Zephra_2", "Mosswen_3"}) {
        items->SelectedFaceAR(item);
        host.Step();
        chosen.push_back(wornColour());
        EXPECT_GT(Distance(chosen.back(), before), 20) << item;
    }
    EXPECT_GT(Distance(chosen[0], chosen[1]), 20);
}

// A light from the camera lights the paint: full on a face turned to the camera, dimmer on one turned aside.
TEST_F(ShippedFaceScreen, TheMaskDarkensAsTheHeadTurnsAside) {
    auto lightOn = [&](float noseX) {
        std::array<float, 60> face = Face(5);
        face[2 * 0] = 200, face[2 * 8] = 300, face[2 * 16] = noseX;  // the jaw's ends and the nose tip
        host.faceTracker.ShowFace(face);
        host.Step();
        const Material* worn = host.Get<MeshRenderer>("PictureFrame/Mask")->currentMaterial();
        return worn ? worn->color.r : 0.f;
    };
    const float facing = lightOn(250), aside = lightOn(290);
    EXPECT_FLOAT_EQ(facing, 1);
    EXPECT_LT(aside, 0.85f);
    EXPECT_GE(aside, FaceMask::kShade);
}

// The drawer holds four rows of its nine: a finger dragged up on the rows brings the last one into it, where
// a tap picks its tattoo. Every tattoo is owned here, so the last button is one that can be used.
TEST(ShippedFaceDrawer, AFingerDraggedUpTheRowsBringsTheLastTattooToATap) {
    testing::TestHost host;
    host.ResizeScreen(1080, 1920);
    host.AddShippedScreens();
    host.Open("KivoFotoFaceAR");
    auto* picker = host.Get<PilihanFaceARManager>("Canvas/FacePicker");
    for (const std::string& sprite : picker->ListFaceAR)
        GameManager::listTerScan.Add(face::CollectionEntryOf(sprite));
    host.Run(8);  // the loading panel has gone
    ASSERT_FALSE(host.At("Canvas/LoadingPanel")->activeInHierarchy());
    host.At("Canvas/warningPilihanTattoo")->SetActive(false);  // the note closed
    host.At("Canvas/Controls/TattooPicker")->SetActive(true);  // as the drawer's opening shows it
    host.Run(0.7);
    ASSERT_EQ(picker->listButton.size(), 70u);
    Node& last = *picker->listButton.back();
    auto& in = host.input.state;
    auto pointer = [&](Vec2 at, bool held) {
        in.pointer = at;
        in.pointerHeld = held;
        host.Step();
    };
    auto centreOfLast = [&] {
        const Rect r = *WorldRect(*last.GetChild(0), 1080, 1920);
        return Vec2{r.x + r.width / 2, r.y + r.height / 2};
    };
    auto takerAt = [&](Vec2 p) { return TouchRouter::HitAt(*host.scene, p, 1080, 1920).taker; };
    EXPECT_NE(takerAt(centreOfLast()), last.GetComponent<Button>()) << "below the drawer's window";

    // Pressed on the first row's middle and dragged up by more than the rows below the window.
    const Vec2 from{540, 520};
    for (float up = 0; up <= 800; up += 100) pointer(from + Vec2{0, up}, true);
    pointer(from + Vec2{0, 800}, false);
    EXPECT_TRUE(host.Get<FaceARManager>("ARCamera/HeadAnchor/FaceARManager")->FaceARTerpilih.get() == nullptr)
        << "the drag picked nothing";
    const Vec2 at = centreOfLast();
    ASSERT_EQ(takerAt(at), last.GetComponent<Button>()) << "the last row is in the window";
    pointer(at, true);
    pointer(at, false);
    Node* chosen = host.Get<FaceARManager>("ARCamera/HeadAnchor/FaceARManager")->FaceARTerpilih.get();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name, face::FaceItemName(picker->ListFaceAR.back()));
}

}  // namespace
}  // namespace kivo
