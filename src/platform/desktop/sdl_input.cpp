// SDL events into touches, the pointer and the back key.
#include "platform/desktop/sdl_input.h"

#include <SDL2/SDL.h>

#include "platform/gfx/letterbox.h"

namespace kivo {

// Collects SDL events into running state and turns that state into one input snapshot per frame.
// Handle only records what happened; Frame builds the touches, pointer and keys from it, then
// clears what may last just one frame. Positions are converted as each event is handled, so the
// window size has to be set before the events are fed in, as Poll does. A wheel gesture takes
// precedence over real fingers, and fingers over the mouse, so a snapshot holds touches from one
// source only.
void SdlInputTranslator::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

Vec2 SdlInputTranslator::ToScreen(float windowX, float windowY) const {
    // Until a size is known there is no scaling, only the flip to a lower-left origin: with a
    // frame 720 high, y 20 becomes 700.
    if (windowWidth_ <= 0 || windowHeight_ <= 0) return {windowX, float(frameHeight_) - windowY};
    return WindowPointToScreen({windowX, windowY}, frameWidth_, frameHeight_, windowWidth_, windowHeight_);
}

void SdlInputTranslator::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id; taking them would count each
            // finger a second time.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                pointer_ = ToScreen(float(event.motion.x), float(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = ToScreen(float(event.button.x), float(event.button.y));
            // Down, up, down within one frame stays a single press: the first press point is kept
            // and the pending release is cancelled below.
            if (!mouseHeld_) {
                mouseBegan_ = true;
                pressPoint_ = pointer_;
            }
            mouseHeld_ = true;
            mouseReleasePending_ = false;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = ToScreen(float(event.button.x), float(event.button.y));
            // A click inside one frame still shows as held for that frame.
            if (mouseBegan_)
                mouseReleasePending_ = true;
            else
                mouseHeld_ = false;
            break;
        case SDL_MOUSEWHEEL: {
            float steps = event.wheel.preciseY != 0 ? event.wheel.preciseY : float(event.wheel.y);
            // A flipped wheel reports its steps with the sign reversed; this restores the usual
            // direction.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if ((ctrl_ || shift_) && steps != 0)
                gesture_.Roll(steps, ctrl_, shift_, pointer_);
            else
                scrollSteps_ += steps;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            const Vec2 at =
                ToScreen(event.tfinger.x * float(windowWidth_), event.tfinger.y * float(windowHeight_));
            auto it = fingers_.find(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                Finger f;
                f.id = nextFingerId_++;
                f.position = f.previous = at;
                f.began = true;
                fingers_[event.tfinger.fingerId] = f;
            } else if (it != fingers_.end()) {
                it->second.position = at;
                // Only marked here; the finger stays in the map until Frame has reported it.
                if (event.type == SDL_FINGERUP) it->second.ended = true;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_LCTRL || key == SDLK_RCTRL) ctrl_ = down;
            if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) shift_ = down;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                if (down) {
                    escapeHeld_ = true;
                    escapeReleasePending_ = false;
                } else {
                    // The release waits for Frame, so Escape pressed and let go within one frame
                    // still shows as held once.
                    escapeReleasePending_ = true;
                }
            }
            if (!ctrl_ && !shift_) gesture_.Release();
            break;
        }
        case SDL_WINDOWEVENT:
            WindowEvent(event.window.event);
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) break;
            [[fallthrough]];
        case SDL_QUIT:
            closeRequested_ = true;
            // Closing the window reads as the back key for one frame, while closeRequested_ stays
            // set for good.
            backPulse_ = true;
            break;
        default:
            break;
    }
}

// Visibility and focus are tracked apart, so a restored window that has not regained the focus
// still counts as in the background.
void SdlInputTranslator::WindowEvent(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            shown_ = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            shown_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        default:
            break;
    }
}

InputState SdlInputTranslator::Frame() {
    InputState state;
    state.pointer = pointer_;
    state.pointerHeld = mouseHeld_;
    state.scrollSteps = scrollSteps_;
    scrollSteps_ = 0;
    if (escapeHeld_ || backPulse_) state.keysHeld.push_back(KeyCode::Escape);

    const auto touch = [](int id, Vec2 now, Vec2 before, TouchPhase phase) {
        // A new touch gets no movement, since the position before it may be where the mouse merely
        // hovered.
        return Touch{id, now, phase == TouchPhase::Began ? Vec2{} : now - before, phase};
    };
    const auto phaseOf = [](bool began, bool ended, bool moved) {
        return began   ? TouchPhase::Began
               : ended ? TouchPhase::Ended
               : moved ? TouchPhase::Moved
                       : TouchPhase::Stationary;
    };

    if (gesture_.active()) {
        state.touches = gesture_.Frame();
    } else if (!fingers_.empty()) {
        // Read before the loop overwrites it: for a finger that began this frame, `previous` is
        // still where it landed. Down at (100, 200) and moved to (110, 200) gives a press point of
        // (100, 200) and a touch at (110, 200).
        const Vec2 firstDown = fingers_.begin()->second.previous;
        for (auto& [sdlId, f] : fingers_) {
            state.touches.push_back(
                touch(f.id, f.position, f.previous, phaseOf(f.began, f.ended, f.position != f.previous)));
            f.previous = f.position;
            f.began = false;
        }
        std::erase_if(fingers_, [](const auto& item) { return item.second.ended; });
        // Numbering starts again at 1 once every finger is up; 0 is the mouse's touch.
        if (fingers_.empty()) nextFingerId_ = 1;
        // The first finger is the pointer as well, as on a phone.
        state.pointer = state.touches.front().position;
        state.pointerHeld = state.touches.front().phase != TouchPhase::Ended;
        if (state.touches.front().phase == TouchPhase::Began) state.pressPoint = firstDown;
    } else if (mouseHeld_ || mouseReleasePending_) {
        if (mouseBegan_) state.pressPoint = pressPoint_;
        state.touches.push_back(
            touch(0, pointer_, pointerBefore_, phaseOf(mouseBegan_, false, pointer_ != pointerBefore_)));
    } else if (pointerWasTouch_) {
        state.touches.push_back(touch(0, pointer_, pointerBefore_, TouchPhase::Ended));
    }
    // Has to come before the pending release clears mouseHeld_. A click inside one frame then
    // gives Began in this frame and Ended in the next.
    pointerWasTouch_ = mouseHeld_;
    pointerBefore_ = pointer_;
    mouseBegan_ = false;
    if (mouseReleasePending_) {
        mouseHeld_ = false;
        mouseReleasePending_ = false;
    }
    if (escapeReleasePending_) {
        escapeHeld_ = false;
        escapeReleasePending_ = false;
    }
    backPulse_ = false;
    return state;
}

SdlInput::SdlInput(SDL_Window* window, int frameWidth, int frameHeight)
    : window_(window), translator_(frameWidth, frameHeight) {}

InputState SdlInput::Poll() {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    // Set on every poll, before the queue is drained, so that a resized window maps its events by
    // the new size.
    translator_.SetWindowSize(w, h);
    SDL_Event event;
    while (SDL_PollEvent(&event)) translator_.Handle(event);
    return translator_.Frame();
}

void SdlInput::WaitForEvents(int milliseconds) {
    SDL_Event event;
    // The wait takes the first event off the queue itself, so it is handled here and the loop
    // drains the rest without waiting. On a timeout nothing is handled here.
    if (SDL_WaitEventTimeout(&event, milliseconds)) translator_.Handle(event);
    while (SDL_PollEvent(&event)) translator_.Handle(event);
}

}  // namespace kivo
