// The sticker board: the palette from the revealed marker or the default list, adding stickers from the
// pressed button, selection by touch, pinch and turn, the bin, and clearing the board.
#include <gtest/gtest.h>

#include <memory>

#include "host/collider.h"
#include "host/ui/rect_transform.h"
#include "host/ui/sprite_image.h"
#include "photo/clicked_sticker.h"
#include "photo_fixture.h"
#include "run/game_manager.h"
#include "scan/variable_script.h"

namespace kivo::testing {
namespace {

constexpr Vec2 kStickerAt{540, 1200};  // where the board sticker template puts new stickers

class StickerBoard : public PhotoScreen {
  protected:
    // A revealed marker whose anchor offers these stickers.
    static void Reveal(const std::vector<std::string>& stickers) {
        auto anchor = std::make_shared<AnchorData>();
        anchor->NamaSticker = stickers;
        GameManager::SelectedCharacter = "Kartu_Kivo";
        GameManager::DICVariableScript["Kartu_Kivo"] = anchor;
    }
    static Vec2 WidgetSize(Node* n) { return n->GetComponent<RectTransform>()->size(); }
    static SpriteImage* Picture(Node* n) { return n->GetChild(0)->GetComponent<SpriteImage>(); }

    // One frame with two touches at these positions, each moved by its delta since the last frame.
    void TwoFingers(Vec2 p0, Vec2 d0, Vec2 p1, Vec2 d1) {
        host.input.SetTouches({{0, p0, d0, TouchPhase::Moved}, {1, p1, d1, TouchPhase::Moved}});
        host.Step();
    }
    // Two fingers 100 pixels apart around the sticker, at `degrees` counter-clockwise.
    void FingersAt(float degrees) {
        const float r = degrees * 3.14159265f / 180.f;
        TwoFingers(kStickerAt, {}, kStickerAt + Vec2{100 * std::cos(r), 100 * std::sin(r)}, {});
    }
};

TEST_F(StickerBoard, TheRevealedMarkersStickersMakeThePaletteFirstFromTheCharacterSheetAndCapped) {
    Reveal({"CD_Kivo", "Heart", "Star"});
    Open();
    host.Run(0.4);
    EXPECT_TRUE(PaletteButtons().empty()) << "the palette is built 0.5 s after the board first runs";
    host.Run(0.1);
    auto buttons = PaletteButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(Picture(buttons[0])->sheet->name(), "Characters");
    EXPECT_EQ(Picture(buttons[1])->sheet->name(), "Stickers");
    EXPECT_EQ(Picture(buttons[2])->sprite, "Star");
    // 120 x 80 → 70 wide, the height following at 3:2 to the nearest pixel; 90 x 60 → 50 x 33; 40 x 40 kept.
    EXPECT_EQ(WidgetSize(buttons[0]->GetChild(0)), (Vec2{70, 47}));
    EXPECT_EQ(WidgetSize(buttons[1]->GetChild(0)), (Vec2{50, 33}));
    EXPECT_EQ(WidgetSize(buttons[2]->GetChild(0)), (Vec2{40, 40}));
    // The grid laid them out in order, left to right.
    EXPECT_LT(buttons[0]->localPosition.x, buttons[1]->localPosition.x);
    EXPECT_LT(buttons[1]->localPosition.x, buttons[2]->localPosition.x);
    EXPECT_EQ(host.log.Count("ad selected"), 1);
}

TEST_F(StickerBoard, PaletteSourcesWithoutARevealedMarker) {
    {
        SCOPED_TRACE("no reveal in this run: the board's own list, every button capped at 50");
        Open();
        host.Run(0.5);
        auto buttons = PaletteButtons();
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(Picture(buttons[0])->sprite, "CD_Kivo");
        EXPECT_EQ(WidgetSize(buttons[0]->GetChild(0)), (Vec2{50, 33}));
    }
    {
        SCOPED_TRACE("a revealed marker the anchor map does not hold: an empty palette");
        GameManager::SelectedCharacter = "Tattoo_Unknown";
        Open();
        host.Run(0.6);
        EXPECT_TRUE(PaletteButtons().empty());
    }
}

TEST_F(StickerBoard, EachPressOfAPaletteButtonAddsAStickerAtTheTemplatesPlace) {
    OpenStickerEditor();
    Node* heart = PaletteButtons()[1];
    PressPaletteButton(heart);
    PressPaletteButton(heart);
    auto stickers = BoardStickers();
    ASSERT_EQ(stickers.size(), 2u);
    EXPECT_EQ(board()->ListStikerDiDalam.size(), 2u);
    for (Node* s : stickers) {
        EXPECT_TRUE(s->activeInHierarchy());
        EXPECT_EQ(s->localPosition, (Vec3{540, 1200, 0}));
        EXPECT_EQ(Picture(s)->sprite, "Heart");
        EXPECT_EQ(WidgetSize(s->GetChild(0)), (Vec2{90, 60})) << "stickers keep the picture's natural size";
        // Touches and the bin see the root's box, sized like the picture; the picture's own is off.
        EXPECT_EQ(s->GetComponent<BoxCollider>()->size, (Vec3{90, 60, 1}));
        EXPECT_FALSE(s->GetChild(0)->GetComponent<BoxCollider>()->enabled());
    }
    EXPECT_EQ(host.log.Count("apalel2"), 2);
    EXPECT_EQ(host.log.Count("hehe"), 2);
}

TEST_F(StickerBoard, APressAddsThePictureOfTheRecordedControlAndNothingWithoutOne) {
    OpenStickerEditor();
    auto buttons = PaletteButtons();
    // The direct path: no notification, no log line.
    UiSelection::Select(buttons[0]);
    host.input.state.pointerHeld = true;
    host.Step();
    host.input.state.pointerHeld = false;
    buttons[0]->GetComponent<ClickedSticker>()->PilihSticker();
    ASSERT_EQ(BoardStickers().size(), 1u);
    EXPECT_EQ(Picture(BoardStickers()[0])->sheet->name(), "Characters");
    EXPECT_EQ(host.log.Count("hehe"), 0);
    // The recorded control is gone: a press adds nothing.
    host.scene->Destroy(buttons[0]);
    host.Step();
    buttons[1]->GetComponent<ClickedSticker>()->DipencetAtoApaGitu();
    EXPECT_EQ(BoardStickers().size(), 1u);
    EXPECT_EQ(host.log.Count("hehe"), 1);
}

struct PinchCase {
    const char* name;
    float scale;       // the sticker's before
    float spread;      // growth of the finger distance in this frame, pixels
    float boardScale;  // the board node's own horizontal scale
    float expected;
};

void PrintTo(const PinchCase& c, std::ostream* os) {
    *os << c.name;
}

class Pinch : public StickerBoard, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(Pinch, ScalesTheSelectedStickerInsideItsWindow) {
    const PinchCase& c = GetParam();
    OpenStickerEditor();
    Node* sticker = AddBoardSticker();
    Tap(kStickerAt);
    ASSERT_EQ(board()->selectedGameObject.get(), sticker);
    sticker->localScale = {c.scale, c.scale, c.scale};
    node("StickerManager")->localScale.x = c.boardScale;
    const float half = c.spread / 2;  // each finger moves out by half the change in distance
    TwoFingers({440 - half, 1200}, {-half, 0}, {640 + half, 1200}, {half, 0});
    EXPECT_NEAR(sticker->localScale.x, c.expected, 1e-5f);
    EXPECT_NEAR(sticker->localScale.z, c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(StickerBoard, Pinch,
                         ::testing::Values(PinchCase{"GrowsByTheSpreadOver500", 0.5f, 100, 1, 0.7f},
                                           PinchCase{"DoesNotGrowAtOne", 1.0f, 100, 1, 1.0f},
                                           PinchCase{"GrowsPastTheWindowInOneStep", 0.99f, 20, 1, 1.03f},
                                           PinchCase{"ShrinksFrom045To035", 0.45f, -50, 1, 0.35f},
                                           PinchCase{"DoesNotShrinkAt035", 0.35f, -50, 1, 0.35f},
                                           PinchCase{"ShrinksAbove1ButBelow11", 1.05f, -50, 1, 0.95f},
                                           PinchCase{"DoesNotShrinkOnATinyBoard", 0.8f, -50, 0.1f, 0.8f},
                                           PinchCase{"StillFingersChangeNothing", 0.5f, 0, 1, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickerBoard, ATouchOnEmptySpaceKeepsTheSelectionAndThreeFingersDoNothing) {
    OpenStickerEditor();
    Node* sticker = AddBoardSticker();
    Tap(kStickerAt);
    Tap({100, 2200});
    ASSERT_EQ(board()->selectedGameObject.get(), sticker);
    EXPECT_EQ(board()->selectedRotategameObject.get(), sticker->GetChild(0));
    host.input.SetTouches({{0, {440, 1200}, {-25, 0}}, {1, {640, 1200}, {25, 0}}, {2, {540, 900}, {0, 0}}});
    host.Step(3);
    EXPECT_EQ(sticker->localScale.x, 0.5f);
    EXPECT_EQ(board()->z, 0.f);
    host.input.SetTouches({{0, {440, 1200}, {-25, 0}}, {1, {640, 1200}, {25, 0}}});
    host.Step();
    EXPECT_NEAR(sticker->localScale.x, 0.6f, 1e-5f) << "the pinch still scales the selected sticker";
}

TEST_F(StickerBoard, ATwoFingerTurnAddsItsAngleToTheSharedZAfterAFirstFrameThatOnlyTakesTheStartVector) {
    OpenStickerEditor();
    Node* first = AddBoardSticker();
    Tap(kStickerAt);
    FingersAt(0);
    EXPECT_TRUE(board()->rotating);
    EXPECT_EQ(board()->z, 0.f);
    for (float a : {2.5f, 5.f, 7.5f, 10.f}) FingersAt(a);
    EXPECT_NEAR(board()->z, 10.f, 1e-3f);
    EXPECT_NEAR(first->GetChild(0)->eulerAngles().z, 10.f, 1e-3f);
    // Clockwise takes it back; the picture turns in the scene, the sticker's root does not.
    for (float a : {7.5f, 5.f, 2.5f, 0.f, -2.5f, -5.f, -7.5f, -10.f}) FingersAt(a);
    EXPECT_NEAR(board()->z, -10.f, 1e-3f);
    EXPECT_EQ(first->localRotation, Quat::Identity());
    // Fingers that keep their direction end the turn; the next frame only takes a fresh start vector.
    FingersAt(-10.f);
    EXPECT_FALSE(board()->rotating);
    host.input.SetTouches({});
    host.Step();
    // The angle belongs to the board: a second sticker's first turn starts from it.
    Node* second = AddBoardSticker();
    second->localPosition = {300, 600, 0};
    Tap({300, 600});
    ASSERT_EQ(board()->selectedGameObject.get(), second);
    FingersAt(0);
    FingersAt(5);
    EXPECT_NEAR(second->GetChild(0)->eulerAngles().z, 355.f, 1e-2f);
}

// A sticker carried over the bin lights it and stays while the finger holds it; carried off, the light goes
// out; lifted over the bin, it is gone at the end of that frame and the light goes out.
TEST_F(StickerBoard, AStickerHeldOverTheBinLightsItAndIsBinnedWhereTheFingerLifts) {
    OpenStickerEditor();
    Node* kept = AddBoardSticker(2);
    kept->localPosition = {200, 2000, 0};
    Ref<Node> sticker = AddBoardSticker();
    const SpriteImage& light = *host.At("Canvas/StickerEditor/Bin")->GetComponent<SpriteImage>();
    const Color unlit{1, 1, 1, 1}, lit{1, 0.5f, 0.25f, 1};
    auto pointer = [&](Vec2 at, bool held) {
        host.input.state.pointer = at;
        host.input.state.pointerHeld = held;
        host.Step();
    };
    pointer(kStickerAt, true);
    pointer({700, 700}, true);
    ASSERT_TRUE(sticker);
    EXPECT_NEAR(sticker->position().x, 700, 1e-3f) << "the drag moved the sticker with the pointer";
    pointer({900, 320}, true);  // over the bin, still held
    ASSERT_TRUE(sticker) << "a held sticker is not binned";
    EXPECT_EQ(light.color, lit);
    pointer({500, 900}, true);  // carried off again
    ASSERT_TRUE(sticker);
    EXPECT_EQ(light.color, unlit);
    pointer({900, 320}, true);
    EXPECT_EQ(light.color, lit);
    pointer({900, 320}, false);  // lifted over the bin
    ASSERT_TRUE(sticker) << "kept, hidden, for an undo";
    EXPECT_FALSE(sticker->activeInHierarchy()) << "binned in the frame the finger lifted in";
    EXPECT_EQ(light.color, unlit);
    ASSERT_EQ(board()->ListStikerDiDalam.size(), 1u);
    EXPECT_EQ(board()->ListStikerDiDalam[0].get(), kept);
    EXPECT_EQ(host.log.Count("terserah"), 2);
    EXPECT_EQ(host.log.Count("BoardSticker"), 1);
}

// A sticker that comes onto the bin with no finger on it (moved there by other means) is binned at once.
TEST_F(StickerBoard, AStickerOnTheBinWithNoFingerIsBinnedAtOnce) {
    OpenStickerEditor();
    Ref<Node> sticker = AddBoardSticker();
    host.Step();
    sticker->SetPosition({900, 300, sticker->position().z});
    host.Step();
    EXPECT_FALSE(sticker->activeInHierarchy());
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());
}

TEST_F(StickerBoard, DestroyAllStickerEmptiesTheBoardAndTheBoardInstanceDiesWithItsScreen) {
    OpenStickerEditor();
    AddBoardSticker();
    AddBoardSticker(0);
    EXPECT_EQ(StickerManager::SMinstance.get(), board());
    board()->DestroyAllSticker();
    host.Step();
    EXPECT_TRUE(BoardStickers().empty());
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());
    host.AddScreen(screens::kMainMenu, R"({"nodes": [{"name": "Menu"}]})");
    host.Open(screens::kMainMenu);
    EXPECT_FALSE(StickerManager::SMinstance);
}

}  // namespace
}  // namespace kivo::testing
