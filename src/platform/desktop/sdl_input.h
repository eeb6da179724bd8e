// Desktop input through SDL: the mouse as the primary pointer and one touch, real touches as touches,
// Ctrl + wheel (what touchpad pinches send) as a two-finger pinch and Shift + wheel as a two-finger turn,
// Escape and the window's close button as the back key.
#pragma once

#include <SDL2/SDL_events.h>

#include <map>

#include "host/services/input.h"
#include "host/services/wheel_gesture.h"

struct SDL_Window;

namespace kivo {

// Turns SDL events into the host's frame input, in screen pixels with their lower-left origin. Kept apart
// from the event queue so that it can be fed made-up events.
class SdlInputTranslator {
  public:
    // The screen is frameWidth x frameHeight pixels, shown letterboxed in the window.
    SdlInputTranslator(int frameWidth, int frameHeight)
        : frameWidth_(frameWidth), frameHeight_(frameHeight) {}

    // The window's size in the units of its mouse events.
    void SetWindowSize(int width, int height);
    void Handle(const SDL_Event& event);
    // The input of the frame that begins now, from the events handled since the last call.
    InputState Frame();
    // True once the window was asked to close.
    bool closeRequested() const { return closeRequested_; }
    // True while the window is minimised or hidden, or another window has the focus.
    bool inBackground() const { return !shown_ || !focused_; }

  private:
    struct Finger {
        int id = 0;
        Vec2 position, previous;
        bool began = false, ended = false;
    };
    Vec2 ToScreen(float windowX, float windowY) const;
    void WindowEvent(Uint8 event);

    int frameWidth_, frameHeight_;
    int windowWidth_ = 0, windowHeight_ = 0;
    Vec2 pointer_, pointerBefore_, pressPoint_;
    bool mouseHeld_ = false, mouseReleasePending_ = false, mouseBegan_ = false;
    float scrollSteps_ = 0;         // plain wheel steps since the last frame
    bool pointerWasTouch_ = false;  // the mouse's touch was down last frame: it ends in this one
    bool escapeHeld_ = false, escapeReleasePending_ = false, backPulse_ = false;
    bool ctrl_ = false, shift_ = false;
    std::map<SDL_FingerID, Finger> fingers_;
    int nextFingerId_ = 1;
    WheelGesture gesture_;
    bool closeRequested_ = false;
    // A window starts shown and focused: a window manager that never says otherwise never pauses it.
    bool shown_ = true, focused_ = true;
};

// The program's input source: drains SDL's event queue at the start of every frame.
class SdlInput : public InputSource {
  public:
    SdlInput(SDL_Window* window, int frameWidth, int frameHeight);
    InputState Poll() override;
    bool closeRequested() const { return translator_.closeRequested(); }
    bool inBackground() const { return translator_.inBackground(); }
    // Waits up to `milliseconds` for the window's next event and handles every one that came (for the next
    // frame's input); for a paused program, which draws no frames.
    void WaitForEvents(int milliseconds);

  private:
    SDL_Window* window_;
    SdlInputTranslator translator_;
};

}  // namespace kivo
