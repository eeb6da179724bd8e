// The browser's pointer events as the host's frame input: mouse buttons and touches on the canvas as the
// host's touches (each real finger a touch, so two fingers pinch and turn; the mouse is the primary pointer
// and one touch), the wheel as scroll steps, Ctrl + wheel and Shift + wheel as a two-finger pinch and turn
// as in the desktop window, Escape as the back key, and the page hidden as the program in the background.
// Positions are CSS pixels of the canvas, mapped through the frame's letterbox to screen pixels with their
// lower-left origin. Plain C++, apart from the event registration (web_input.h), so that tests feed it
// made-up events.
#pragma once

#include <map>

#include "host/services/input.h"
#include "host/services/wheel_gesture.h"

namespace kivo {

class WebInputTranslator {
  public:
    WebInputTranslator(int frameWidth, int frameHeight)
        : frameWidth_(frameWidth), frameHeight_(frameHeight) {}

    // The canvas's size in CSS pixels, which event positions are in.
    void SetCanvasSize(float width, float height);
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // One changed finger of a touch event, by the browser's identifier.
    void TouchDown(long id, float x, float y);
    void TouchMove(long id, float x, float y);
    void TouchUp(long id, float x, float y);
    void Escape(bool down);
    // Wheel steps at (x, y), positive rolled away from the user (the browser's deltaY counts the other way).
    // With Ctrl held (what a touchpad's pinch sends) they pinch two made-up fingers around that point, with
    // Shift they turn them; a plain step lifts those fingers again.
    void Wheel(float x, float y, float steps, bool ctrl, bool shift);
    void SetHidden(bool hidden) { hidden_ = hidden; }

    // The input of the frame that begins now, from the events since the last call.
    InputState Frame();
    bool hidden() const { return hidden_; }

    // The wheel's fingers lift after this many frames without a step: a touchpad's pinch sends no key
    // event that would end them.
    static constexpr int kGestureQuietFrames = 6;

  private:
    struct Finger {
        int id = 0;
        Vec2 position, previous;
        bool began = true, ended = false;
    };
    Vec2 ToScreen(float x, float y) const;
    void FingersFrame(InputState& state);

    int frameWidth_, frameHeight_;
    float canvasWidth_ = 1, canvasHeight_ = 1;
    // The mouse is finger 0 while its button is held; real fingers count from 1.
    std::map<long, Finger> fingers_;
    int nextFingerId_ = 1;
    bool escapeHeld_ = false, escapeReleasePending_ = false;
    float scrollSteps_ = 0;
    WheelGesture gesture_;
    int gestureQuietFrames_ = 0;
    bool hidden_ = false;
};

}  // namespace kivo
