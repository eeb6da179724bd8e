// The board's undo and redo of every sticker action, the long press menu (mirror, duplicate), and a press
// that moved before its frame began.
#include <gtest/gtest.h>

#include <cmath>

#include "host/ui/rect_transform.h"
#include "photo_fixture.h"

namespace kivo::testing {
namespace {

constexpr Vec2 kStickerAt{540, 1200};  // where the board sticker template puts new stickers
constexpr Vec2 kOnBin{900, 320};

class StickerUndo : public PhotoScreen {
  protected:
    void Pointer(Vec2 at, bool held) {
        host.input.state.pointer = at;
        host.input.state.pointerHeld = held;
        host.Step();
        host.input.state.pressPoint.reset();
    }
    // A one-finger drag over a few frames, lifted at `to`, and a frame with no finger.
    void Drag(Vec2 from, Vec2 to) {
        for (float t : {0.f, 0.5f, 1.f}) Pointer(from + (to - from) * t, true);
        Pointer(to, false);
        Pointer(to, false);
    }
    // Two fingers around the sticker moving apart by `growth` pixels, then lifted.
    void Pinch(float growth) {
        host.input.SetTouches(
            {{0, kStickerAt, {}, TouchPhase::Began}, {1, kStickerAt + Vec2{100, 0}, {}, TouchPhase::Began}});
        host.Step();
        host.input.SetTouches({{0, kStickerAt, {}, TouchPhase::Moved},
                               {1, kStickerAt + Vec2{100 + growth, 0}, {growth, 0}, TouchPhase::Moved}});
        host.Step();
        host.input.SetTouches({});
        host.Step();
    }
    void Undo() {
        board()->BatalkanLangkah();
        host.Step();
    }
    void Redo() {
        board()->UlangiLangkah();
        host.Step();
    }
    bool OnBoard(Node* n) const {
        return n->activeInHierarchy() && board()->ListStikerDiDalam.size() == 1 &&
               board()->ListStikerDiDalam[0].get() == n;
    }
    // A finger resting on the point for `seconds`, then lifted.
    void Hold(Vec2 at, double seconds) {
        host.input.state.pointer = at;
        host.input.state.pointerHeld = true;
        host.Run(seconds);
        Pointer(at, false);
        Pointer(at, false);
    }
    Node* menu() const { return node("StickerMenu"); }
};

// Add, move, pinch and bin, each one step: undone one by one back to the empty board, each step's pose (and
// the sticker's place on the board) comes back; redone, they come again; a new step after an undo drops
// the steps that could have been redone, and a sticker only they kept is destroyed.
TEST_F(StickerUndo, EveryStickerActionIsOneStepUndoneAndRedone) {
    OpenStickerEditor();
    Ref<Node> sticker = AddBoardSticker();
    host.Step();
    Drag(kStickerAt, {700, 700});
    Drag({700, 700}, kStickerAt);
    Pinch(100);
    const float pinched = sticker->localScale.x;
    ASSERT_NEAR(pinched, 0.7f, 1e-4f);
    Drag(kStickerAt, kOnBin);
    ASSERT_FALSE(sticker->activeInHierarchy());
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());

    Undo();
    ASSERT_TRUE(OnBoard(sticker.get())) << "an undo brings the binned sticker back";
    EXPECT_NEAR(sticker->position().x, kStickerAt.x, 1e-3f) << "where it was before the drag to the bin";
    EXPECT_NEAR(sticker->position().y, kStickerAt.y, 1e-3f);
    host.Step(3);
    EXPECT_TRUE(OnBoard(sticker.get())) << "and the bin does not take it again";
    Redo();
    EXPECT_FALSE(sticker->activeInHierarchy()) << "a redo bins it again";
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());

    Undo();
    Undo();
    EXPECT_NEAR(sticker->localScale.x, 0.5f, 1e-4f) << "the pinch undone";
    Undo();
    EXPECT_NEAR(sticker->position().x, 700, 1e-3f) << "the move back undone";
    Undo();
    EXPECT_NEAR(sticker->position().x, kStickerAt.x, 1e-3f);
    Undo();
    EXPECT_FALSE(sticker->activeInHierarchy()) << "the add undone";
    EXPECT_TRUE(board()->ListStikerDiDalam.empty());
    Undo();  // nothing left: nothing happens
    for (int i = 0; i < 3; ++i) Redo();
    ASSERT_TRUE(OnBoard(sticker.get()));
    EXPECT_NEAR(sticker->position().x, kStickerAt.x, 1e-3f);
    EXPECT_NEAR(sticker->localScale.x, 0.5f, 1e-4f);

    Undo();
    Undo();
    Undo();  // the sticker's add undone again, then a new sticker: the hidden one has no step left
    Ref<Node> other = AddBoardSticker(2);
    host.Step();
    EXPECT_FALSE(sticker) << "dropped with the steps that could have been redone";
    EXPECT_TRUE(OnBoard(other.get()));
    board()->UlangiLangkah();
    EXPECT_TRUE(OnBoard(other.get())) << "nothing to redo";
}

// A turn is one step that puts back the picture's angle and the board's running angle.
TEST_F(StickerUndo, ATurnIsUndoneWithTheSharedAngle) {
    OpenStickerEditor();
    Node* sticker = AddBoardSticker();
    Pointer(kStickerAt, true);  // selects it
    Pointer(kStickerAt, false);
    Pointer(kStickerAt, false);
    for (float degrees : {0.f, 30.f}) {
        const float r = degrees * 3.14159265f / 180.f;
        host.input.SetTouches(
            {{0, kStickerAt, {}, TouchPhase::Moved},
             {1, kStickerAt + Vec2{100 * std::cos(r), 100 * std::sin(r)}, {}, TouchPhase::Moved}});
        host.Step();
    }
    host.input.SetTouches({});
    host.Step();
    ASSERT_NEAR(board()->z, 30.f, 1e-2f);
    Undo();
    EXPECT_NEAR(board()->z, 0.f, 1e-4f);
    EXPECT_NEAR(sticker->GetChild(0)->eulerAngles().z, 0.f, 1e-2f);
    Redo();
    EXPECT_NEAR(sticker->GetChild(0)->eulerAngles().z, 30.f, 1e-2f);
}

// A finger resting on a sticker opens its menu above it; one that moves, or a short tap, does not; a press
// elsewhere closes it. Mirror flips the picture (not the sticker's size, which the pinch reads) and
// duplicate adds a copy beside it, on top; both are steps.
TEST_F(StickerUndo, ALongPressMenuMirrorsAndDuplicates) {
    OpenStickerEditor();
    Node* sticker = AddBoardSticker();
    host.Step();
    Hold(kStickerAt, 0.2);
    EXPECT_FALSE(menu()->activeSelf()) << "a short press";
    Drag(kStickerAt, {540, 1100});
    Drag({540, 1100}, kStickerAt);
    EXPECT_FALSE(menu()->activeSelf()) << "a drag";
    Hold(kStickerAt, 0.7);
    ASSERT_TRUE(menu()->activeSelf());
    EXPECT_GT(menu()->GetComponent<RectTransform>()->anchoredPosition().y, kStickerAt.y);
    Pointer({100, 2000}, true);
    Pointer({100, 2000}, false);
    EXPECT_FALSE(menu()->activeSelf()) << "closed by a press elsewhere";

    Hold(kStickerAt, 0.7);
    board()->CerminkanSticker();
    EXPECT_FALSE(menu()->activeSelf());
    EXPECT_LT(sticker->GetChild(0)->localScale.x, 0);
    EXPECT_NEAR(sticker->localScale.x, 0.5f, 1e-4f);
    Hold(kStickerAt, 0.7);
    board()->GandakanSticker();
    ASSERT_EQ(board()->ListStikerDiDalam.size(), 2u);
    Node* copy = board()->ListStikerDiDalam[1].get();
    EXPECT_LT(copy->GetChild(0)->localScale.x, 0) << "a copy of the mirrored sticker";
    EXPECT_NEAR(copy->position().x, kStickerAt.x + 60, 1e-3f);
    EXPECT_EQ(copy->parent()->Children().back(), copy);
    Undo();
    EXPECT_FALSE(copy->activeInHierarchy());
    Undo();
    EXPECT_GT(sticker->GetChild(0)->localScale.x, 0);
}

// The device reports the press where it landed and the pointer already moved on: the sticker under the
// press is grabbed and selected, and follows the pointer from that first frame.
TEST_F(StickerUndo, APressThatMovedBeforeItsFrameGrabsWhereItLanded) {
    OpenStickerEditor();
    Ref<Node> sticker = AddBoardSticker();
    host.Step();
    host.input.state.pressPoint = kStickerAt;
    Pointer({700, 900}, true);
    EXPECT_EQ(board()->selectedGameObject.get(), sticker.get());
    EXPECT_NEAR(sticker->position().x, 700, 1e-3f) << "the first segment is not lost";
    EXPECT_NEAR(sticker->position().y, 900, 1e-3f);
    Pointer({750, 950}, true);
    EXPECT_NEAR(sticker->position().x, 750, 1e-3f);
}

}  // namespace
}  // namespace kivo::testing
