// The page's input: made-up browser events become the host's touches, pointer and back key, in screen
// pixels with their lower-left origin.
#include "platform/web/web_input_translator.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// A 1080 x 1920 screen on a 540 x 1060 CSS-pixel canvas: letterboxed, 50 px bars above and below
// (540 x 960 shows the frame), one CSS pixel two screen pixels.
class WebInput : public ::testing::Test {
  protected:
    WebInput() { input.SetCanvasSize(540, 1060); }
    WebInputTranslator input{1080, 1920};
};

TEST_F(WebInput, AClickBetweenTwoFramesIsHeldForOneFrameAtWhereItLandedThenEnds) {
    input.MouseDown(100, 150);  // 100 CSS px below the frame's top
    input.MouseUp(100, 150);
    InputState pressed = input.Frame();
    ASSERT_EQ(pressed.touches.size(), 1u);
    EXPECT_EQ(pressed.touches[0].phase, TouchPhase::Began);
    EXPECT_TRUE(pressed.pointerHeld);
    ASSERT_TRUE(pressed.pressPoint);
    EXPECT_EQ(*pressed.pressPoint, (Vec2{200, 1920 - 200}));

    InputState released = input.Frame();
    ASSERT_EQ(released.touches.size(), 1u);
    EXPECT_EQ(released.touches[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(released.pointerHeld);
    EXPECT_TRUE(input.Frame().touches.empty());
}

TEST_F(WebInput, TwoFingersAreTwoTouchesWithTheirOwnMovesAndTheFirstIsThePointer) {
    input.TouchDown(7, 100, 550);
    input.TouchDown(9, 300, 550);
    InputState began = input.Frame();
    ASSERT_EQ(began.touches.size(), 2u);
    EXPECT_EQ(began.touches[0].fingerId, 1);
    EXPECT_EQ(began.touches[1].fingerId, 2);

    input.TouchMove(9, 310, 540);  // the second finger turns away from the first
    InputState moved = input.Frame();
    ASSERT_EQ(moved.touches.size(), 2u);
    EXPECT_EQ(moved.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(moved.touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(moved.touches[1].deltaPosition, (Vec2{20, 20}));
    EXPECT_EQ(moved.pointer, moved.touches[0].position);

    input.TouchUp(7, 100, 550);
    input.TouchUp(9, 310, 540);
    InputState ended = input.Frame();
    EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ended.touches[1].phase, TouchPhase::Ended);
    // A new gesture counts its fingers from one again.
    input.TouchDown(11, 0, 550);
    EXPECT_EQ(input.Frame().touches.at(0).fingerId, 1);
}

TEST_F(WebInput, EscapeIsTheBackKeyForAtLeastOneFrameWheelStepsAddUpAndTheHiddenPageIsInTheBackground) {
    input.Escape(true);
    input.Escape(false);
    input.Wheel(1);
    input.Wheel(0.5f);
    const InputState first = input.Frame();
    EXPECT_EQ(first.keysHeld, (std::vector<KeyCode>{KeyCode::Escape}));
    EXPECT_EQ(first.scrollSteps, 1.5f);
    const InputState second = input.Frame();
    EXPECT_TRUE(second.keysHeld.empty());
    EXPECT_EQ(second.scrollSteps, 0);
    input.SetHidden(true);
    EXPECT_TRUE(input.hidden());
}

}  // namespace
}  // namespace kivo
