// Desktop input: made-up SDL events become the host's touches, pointer and back key, in screen pixels.
#include "platform/desktop/sdl_input.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// A 1080 x 1920 screen shown in a 540 x 960 window: one window point is two screen pixels.
class DesktopInput : public ::testing::Test {
  protected:
    DesktopInput() { input.SetWindowSize(540, 960); }

    // Motion and button events keep their position in different members of the SDL_Event union, so
    // the type decides which one is filled in. Positions are window points with y counted down
    // from the top edge.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input.Handle(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        input.Handle(e);
    }
    void Wheel(int steps) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = steps;
        input.Handle(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y downwards, not in
    // window points as for the mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.Handle(e);
    }
    // The frame's state read by the host's Input, as components see it.
    const Input& Next() {
        // Events handed to the translator since the last call are read here as one frame. The
        // returned reference is to the same object each time, so a reference from an earlier call
        // shows the new frame; a value needed later has to be copied first.
        frames.BeginFrame(input.Frame());
        return frames;
    }

    SdlInputTranslator input{1080, 1920};
    Input frames;
};

TEST_F(DesktopInput, MouseIsThePointerAndOneTouchInScreenPixelsFromTheBottom) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    const Input& down = Next();
    EXPECT_TRUE(down.GetMouseButtonDown());
    // 100 points are 200 pixels across; 60 points down are 120 pixels from the top, so 1800 from
    // the bottom, where the host's y starts.
    EXPECT_EQ(down.mousePosition(), (Vec2{200, 1920 - 120}));
    ASSERT_EQ(down.touchCount(), 1);
    EXPECT_EQ(down.GetTouch(0).phase, TouchPhase::Began);

    Mouse(SDL_MOUSEMOTION, 110, 60);
    const Input& moved = Next();
    EXPECT_EQ(moved.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(moved.GetTouch(0).deltaPosition, (Vec2{20, 0}));

    // No event came since the last frame, yet the button is still held: the touch stays and is
    // reported as not moving.
    EXPECT_EQ(Next().GetTouch(0).phase, TouchPhase::Stationary);
    Mouse(SDL_MOUSEBUTTONUP, 110, 60);
    const Input& up = Next();
    EXPECT_TRUE(up.GetMouseButtonUp());
    // A released touch is still listed for the one frame that reports its end, and is gone in the
    // next.
    ASSERT_EQ(up.touchCount(), 1);
    EXPECT_EQ(up.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Next().touchCount(), 0);
}

TEST_F(DesktopInput, AClickWithinOneFrameIsStillAPress) {
    // Both events arrive before a frame is taken. The press is reported in the first frame and the
    // release held over to the second, otherwise a quick click would be lost to code that looks
    // once per frame.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    EXPECT_TRUE(Next().GetMouseButtonDown());
    EXPECT_TRUE(Next().GetMouseButtonUp());
}

// A press and a move (of the mouse or of a finger) before the frame begins: the press is reported where it
// landed, the pointer where it went; a press of an earlier frame reports none.
TEST_F(DesktopInput, APressMovedWithinItsFrameSaysWhereItLanded) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Mouse(SDL_MOUSEMOTION, 60, 10);
    const Input& mouse = Next();
    EXPECT_EQ(mouse.mousePressPosition(), (Vec2{20, 1900}));
    EXPECT_EQ(mouse.mousePosition(), (Vec2{120, 1900}));
    Mouse(SDL_MOUSEMOTION, 70, 10);
    // Without a press in the frame the press position is the pointer's own: 70 points, 140 pixels.
    EXPECT_EQ(Next().mousePressPosition(), (Vec2{140, 1900})) << "no press in this frame";
    Mouse(SDL_MOUSEBUTTONUP, 70, 10);
    // The first of these frames reports the release and the second has no touch left, so the
    // finger's press below starts afresh.
    Next();
    Next();

    // The window now has the screen's size. The finger lands at half of 1080 and 1920, (540, 960),
    // and the move to 0.75 takes the pointer to 810.
    input.SetWindowSize(1080, 1920);
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
    const Input& finger = Next();
    EXPECT_TRUE(finger.GetMouseButtonDown());
    EXPECT_EQ(finger.mousePressPosition(), (Vec2{540, 960}));
    EXPECT_EQ(finger.mousePosition(), (Vec2{810, 960}));
}

TEST_F(DesktopInput, LetterboxedWindowMapsPointsIntoTheScreen) {
    // The height sets the scale: 960 points for 1920 pixels, so the screen is 540 points wide and
    // (1000 - 540) / 2 = 230 are left on each side. Its picture spans x from 230 to 770.
    input.SetWindowSize(1000, 960);  // bars of 230 points left and right
    Mouse(SDL_MOUSEMOTION, 230, 960);
    EXPECT_EQ(Next().mousePosition(), (Vec2{0, 0}));
    Mouse(SDL_MOUSEMOTION, 770, 0);
    EXPECT_EQ(Next().mousePosition(), (Vec2{1080, 1920}));
}

TEST_F(DesktopInput, APlainWheelScrollsAndCtrlWheelPinchesAndShiftWheelTurnsAroundThePointer) {
    Mouse(SDL_MOUSEMOTION, 270, 480);  // the screen's centre, (540, 960)
    Wheel(2);
    Wheel(-1);
    const Input& rolled = Next();
    EXPECT_EQ(rolled.mouseScrollSteps(), 1) << "the steps since the last frame";
    EXPECT_EQ(rolled.touchCount(), 0);
    // Taking a frame uses up the steps, so they are not scrolled twice.
    EXPECT_EQ(Next().mouseScrollSteps(), 0);
    Key(SDL_KEYDOWN, SDLK_LCTRL);
    Wheel(1);
    const Input& began = Next();
    ASSERT_EQ(began.touchCount(), 2);
    EXPECT_EQ(began.GetTouch(0).phase, TouchPhase::Began);
    // Kept as a number, because the next frame overwrites what began refers to.
    const float start = (began.GetTouch(1).position - began.GetTouch(0).position).Length();
    // The step that starts the pinch already counts: the two touches begin one factor wider than
    // the start distance.
    EXPECT_NEAR(start, WheelGesture::kStartDistance * WheelGesture::kStepFactor, 0.5f);
    Wheel(2);
    const Input& wider = Next();
    const Touch a = wider.GetTouch(0), b = wider.GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    // What a pinch reader computes: the distance before, from the deltas, and now.
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    EXPECT_NEAR(before, start, 0.5f);
    EXPECT_GT((a.position - b.position).Length(), start);
    // The touches spread evenly about the pointer, so their middle stays at 540.
    EXPECT_NEAR((a.position.x + b.position.x) / 2, 540, 0.5f);

    // Letting go of the key ends the gesture, as lifting the fingers would: one frame with ended
    // touches, then none.
    Key(SDL_KEYUP, SDLK_LCTRL);
    EXPECT_EQ(Next().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Next().touchCount(), 0);

    Key(SDL_KEYDOWN, SDLK_LSHIFT);
    Wheel(1);
    Next();
    Wheel(3);
    const Input& turned = Next();
    const Vec2 v = turned.GetTouch(1).position - turned.GetTouch(0).position;
    // The steps of both frames add up, 1 + 3 = 4, from a pair that starts level. Turning leaves
    // the distance as it was.
    EXPECT_NEAR(std::atan2(v.y, v.x) * 180 / 3.14159265f, 4 * WheelGesture::kTurnStepDegrees, 0.01f);
    EXPECT_NEAR(v.Length(), WheelGesture::kStartDistance, 0.5f);
}

TEST_F(DesktopInput, RealFingersAreTouchesAndTheFirstIsThePointer) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 78, 0.25f, 0.75f);
    const Input& both = Next();
    ASSERT_EQ(both.touchCount(), 2);
    EXPECT_EQ(both.GetTouch(0).position, (Vec2{540, 960}));
    // 0.75 down the window is a quarter of the height from the bottom, 480 pixels.
    EXPECT_EQ(both.GetTouch(1).position, (Vec2{270, 480}));
    EXPECT_TRUE(both.GetMouseButtonDown());
    Finger(SDL_FINGERUP, 78, 0.25f, 0.75f);
    const Input& lifted = Next();
    // The lifted finger keeps its place in the list for its last frame; after that only the first
    // remains.
    EXPECT_EQ(lifted.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Next().touchCount(), 1);
}

TEST_F(DesktopInput, EscapeAndClosingTheWindowAreTheBackKey) {
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(Next().GetKeyDown(KeyCode::Escape));
    Key(SDL_KEYUP, SDLK_ESCAPE);
    Next();
    EXPECT_FALSE(Next().GetKey(KeyCode::Escape));

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    input.Handle(close);
    // Closing sends no key-up event, so the translator makes the release itself: the key is down
    // in one frame and up in the next. The close request is readable apart from the key.
    EXPECT_TRUE(Next().GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.closeRequested());
    EXPECT_TRUE(Next().GetKeyUp(KeyCode::Escape));
}

// Minimising, hiding or leaving the window sends the program to the background (it pauses there); only
// when it is both shown and focused again does it come back.
TEST_F(DesktopInput, MinimisedHiddenOrUnfocusedIsTheBackgroundUntilShownAndFocusedAgain) {
    // Sends one window event and returns the state right after it; the steps below build on one
    // another.
    auto window = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        input.Handle(e);
        return input.inBackground();
    };
    EXPECT_FALSE(input.inBackground()) << "a new window is in the foreground";
    EXPECT_TRUE(window(SDL_WINDOWEVENT_MINIMIZED));
    // The focus was never lost here, so being shown again is enough.
    EXPECT_FALSE(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(window(SDL_WINDOWEVENT_RESTORED)) << "shown again, but another window has the focus";
    EXPECT_FALSE(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_FALSE(window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_FALSE(input.closeRequested());
}

}  // namespace
}  // namespace kivo
