// Browser pointer events as the host's frame input.
#include "platform/web/web_input_translator.h"

#include "platform/gfx/letterbox.h"

namespace kivo {

namespace {
constexpr long kMouse = -1;
}

void WebInputTranslator::SetCanvasSize(float width, float height) {
    canvasWidth_ = width > 0 ? width : 1;
    canvasHeight_ = height > 0 ? height : 1;
}

Vec2 WebInputTranslator::ToScreen(float x, float y) const {
    // The letterbox keeps its shape at any scale: sixteenths of CSS pixels keep a fractional size whole.
    constexpr float k = 16;
    return WindowPointToScreen({x * k, y * k}, frameWidth_, frameHeight_, int(canvasWidth_ * k),
                               int(canvasHeight_ * k));
}

void WebInputTranslator::TouchDown(long id, float x, float y) {
    Finger f;
    f.id = id == kMouse ? 0 : nextFingerId_++;
    f.position = f.previous = ToScreen(x, y);
    fingers_[id] = f;
}
void WebInputTranslator::TouchMove(long id, float x, float y) {
    auto it = fingers_.find(id);
    if (it != fingers_.end() && !it->second.ended) it->second.position = ToScreen(x, y);
}
void WebInputTranslator::TouchUp(long id, float x, float y) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    it->second.position = ToScreen(x, y);
    it->second.ended = true;
}
void WebInputTranslator::MouseDown(float x, float y) {
    TouchDown(kMouse, x, y);
}
void WebInputTranslator::MouseMove(float x, float y) {
    TouchMove(kMouse, x, y);
}
void WebInputTranslator::MouseUp(float x, float y) {
    TouchUp(kMouse, x, y);
}
void WebInputTranslator::Escape(bool down) {
    if (down) {
        escapeHeld_ = true;
    } else {
        escapeReleasePending_ = true;
    }
}

void WebInputTranslator::Wheel(float x, float y, float steps, bool ctrl, bool shift) {
    if (!ctrl && !shift) {
        gesture_.Release();
        scrollSteps_ += steps;
    } else if (steps != 0) {
        gesture_.Roll(steps, ctrl, shift, ToScreen(x, y));
        gestureQuietFrames_ = 0;
    }
}

InputState WebInputTranslator::Frame() {
    InputState state;
    if (escapeHeld_) state.keysHeld.push_back(KeyCode::Escape);
    state.scrollSteps = scrollSteps_;
    scrollSteps_ = 0;
    if (gesture_.active() && gestureQuietFrames_++ > kGestureQuietFrames) gesture_.Release();
    // While the wheel makes two fingers they are the frame's touches; real ones keep their state for later.
    if (gesture_.active())
        state.touches = gesture_.Frame();
    else
        FingersFrame(state);
    if (escapeReleasePending_) escapeHeld_ = escapeReleasePending_ = false;
    return state;
}

void WebInputTranslator::FingersFrame(InputState& state) {
    // A finger that went down and up between two frames is held for one frame, then ends in the next.
    for (auto& [key, f] : fingers_) {
        const TouchPhase phase = f.began                    ? TouchPhase::Began
                                 : f.ended                  ? TouchPhase::Ended
                                 : f.position != f.previous ? TouchPhase::Moved
                                                            : TouchPhase::Stationary;
        state.touches.push_back(
            Touch{f.id, f.position, phase == TouchPhase::Began ? Vec2{} : f.position - f.previous, phase});
        f.previous = f.position;
    }
    if (!state.touches.empty()) {
        // The first finger is the pointer as well, as on a phone.
        const Touch& first = state.touches.front();
        state.pointer = first.position;
        state.pointerHeld = first.phase != TouchPhase::Ended;
        if (first.phase == TouchPhase::Began) state.pressPoint = first.position;
    }
    std::erase_if(fingers_, [](const auto& item) { return item.second.ended && !item.second.began; });
    for (auto& [key, f] : fingers_) f.began = false;
    if (fingers_.empty()) nextFingerId_ = 1;
}

}  // namespace kivo
