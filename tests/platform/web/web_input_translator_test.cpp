// The page's input: made-up browser events become the host's touches, pointer and back key, in screen
// pixels with their lower-left origin.
#include "platform/web/web_input_translator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kivo {
namespace {

// A 1080 x 1920 screen on a 540 x 1060 CSS-pixel canvas: letterboxed, 50 px bars above and below
// (540 x 960 shows the frame), one CSS pixel two screen pixels.
class WebInput : public ::testing::Test {
  protected:
    // With this canvas a page point (x, y) becomes (2 * x, 1920 - 2 * (y - 50)) on the screen; the
    // canvas centre (270, 530), for example, becomes (540, 960). The expected values below follow
    // from that.
    WebInput() { input.SetCanvasSize(540, 1060); }
    WebInputTranslator input{1080, 1920};
};

TEST_F(WebInput, AClickBetweenTwoFramesIsHeldForOneFrameAtWhereItLandedThenEnds) {
    input.MouseDown(100, 150);  // 100 CSS px below the frame's top
    input.MouseUp(100, 150);
    // Both events arrived before this frame. Taken at face value they would cancel out and the
    // click would be lost, so the release has to wait for the next frame.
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
    // Fingers are numbered from 1 in the order they went down, whatever ids the browser gave them.
    // The number 0 appears in the wheel gesture further down.
    EXPECT_EQ(began.touches[0].fingerId, 1);
    EXPECT_EQ(began.touches[1].fingerId, 2);

    input.TouchMove(9, 310, 540);  // the second finger turns away from the first
    InputState moved = input.Frame();
    ASSERT_EQ(moved.touches.size(), 2u);
    EXPECT_EQ(moved.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(moved.touches[1].phase, TouchPhase::Moved);
    // 10 CSS pixels to the right and 10 up are 20 screen pixels each; the upward move is positive
    // because y counts from the bottom.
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
    input.Wheel(0, 0, 1, false, false);
    input.Wheel(0, 0, 0.5f, false, false);
    // The key went down and up before this frame and must still be seen as held once. The two
    // wheel steps of the same interval are added, 1 + 0.5, and the next frame starts from 0 again.
    const InputState first = input.Frame();
    EXPECT_EQ(first.keysHeld, (std::vector<KeyCode>{KeyCode::Escape}));
    EXPECT_EQ(first.scrollSteps, 1.5f);
    const InputState second = input.Frame();
    EXPECT_TRUE(second.keysHeld.empty());
    EXPECT_EQ(second.scrollSteps, 0);
    input.SetHidden(true);
    EXPECT_TRUE(input.hidden());
}

// Each roll is followed by one frame, and the steps of a gesture add up: the distance is the start
// distance times the factor to the power of their sum, the angle their sum times the turn step.
// Steps 1 and 2 give the factor three times, -1 and 0.5 divide by its square root.
TEST_F(WebInput, CtrlWheelPinchesAndShiftWheelTurnsTwoFingersAroundTheWheelUntilItRestsOrRollsPlain) {
    struct Case {
        const char* name;
        bool ctrl, shift;
        std::vector<float> steps;  // one roll a frame
        float distance, degrees;   // the fingers' at the last roll
        bool plainRollEnds;        // a plain step ends the gesture, rather than the wheel resting
    };
    const float start = WheelGesture::kStartDistance, factor = WheelGesture::kStepFactor,
                turn = WheelGesture::kTurnStepDegrees;
    const Case cases[] = {
        {"ctrl spreads", true, false, {1, 2}, start * factor * factor * factor, 0, false},
        {"ctrl closes", true, false, {-1, 0.5f}, start / std::sqrt(factor), 0, true},
        {"shift turns", false, true, {1, 3}, start, 4 * turn, false},
        {"both pinch and turn", true, true, {2, -1}, start * factor, turn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            input.Wheel(270, 530, c.steps[i], c.ctrl, c.shift);  // the frame's centre, (540, 960)
            const InputState frame = input.Frame();
            ASSERT_EQ(frame.touches.size(), 2u);
            EXPECT_EQ(frame.touches[0].fingerId, 0);
            EXPECT_EQ(frame.touches[1].fingerId, 1);
            EXPECT_EQ(frame.touches[0].phase, i == 0 ? TouchPhase::Began : TouchPhase::Moved);
            EXPECT_EQ(frame.scrollSteps, 0) << "a gesture's steps scroll nothing";
            // Distance, angle and centre are checked after the last roll, since the expected
            // values belong to the sum of all steps.
            if (i + 1 < c.steps.size()) continue;
            const Touch a = frame.touches[0], b = frame.touches[1];
            const Vec2 v = b.position - a.position;
            EXPECT_NEAR(v.Length(), c.distance, 0.5f);
            EXPECT_NEAR(std::atan2(v.y, v.x) * 180 / std::numbers::pi_v<float>, c.degrees, 0.01f);
            EXPECT_NEAR((a.position.x + b.position.x) / 2, 540, 0.5f);
            EXPECT_NEAR((a.position.y + b.position.y) / 2, 960, 0.5f);
            // What a pinch reader computes from the deltas: the fingers before this roll.
            const Vec2 before = (b.position - b.deltaPosition) - (a.position - a.deltaPosition);
            // Position minus delta is where a finger was a frame ago. If the deltas were left at
            // zero, both vectors would be equal and a reader would see no pinch or turn.
            EXPECT_NE(before, v);
        }
        if (c.plainRollEnds) {
            // The plain step does two things in the same frame: it ends the gesture and it scrolls
            // by its own step.
            input.Wheel(270, 530, 1, false, false);
            const InputState ended = input.Frame();
            EXPECT_EQ(ended.scrollSteps, 1);
            ASSERT_EQ(ended.touches.size(), 2u);
            EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
        } else {
            // A resting wheel keeps its fingers down for this many frames, and the next frame ends
            // them. A further roll within that time would continue the gesture.
            for (int f = 0; f < WebInputTranslator::kGestureQuietFrames; ++f)
                EXPECT_EQ(input.Frame().touches.at(0).phase, TouchPhase::Stationary);
            EXPECT_EQ(input.Frame().touches.at(1).phase, TouchPhase::Ended);
        }
        // The fixture's translator is shared by the cases, so each must leave no touch behind
        // before the next one starts.
        EXPECT_TRUE(input.Frame().touches.empty());
    }
}

TEST_F(WebInput, AFingerThatWentDownDuringAWheelGestureBeginsOnceTheGestureEnds) {
    input.Wheel(270, 530, 1, true, false);
    input.TouchDown(3, 100, 550);
    // The two touches are the gesture's own. The real finger is kept back, so a reader of
    // two-finger gestures does not meet a third touch halfway through.
    EXPECT_EQ(input.Frame().touches.size(), 2u);
    input.Wheel(270, 530, 1, false, false);
    EXPECT_EQ(input.Frame().touches.at(0).phase, TouchPhase::Ended);
    // The finger begins one frame after the gesture's fingers ended, so the two sets of touches do
    // not share a frame.
    const InputState finger = input.Frame();
    ASSERT_EQ(finger.touches.size(), 1u);
    EXPECT_EQ(finger.touches[0].phase, TouchPhase::Began);
}

}  // namespace
}  // namespace kivo
