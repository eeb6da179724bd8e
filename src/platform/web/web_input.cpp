// The browser's mouse, touch, key and visibility events as the host's input.
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include <cstring>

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

InputState WebInputTranslator::Frame() {
    InputState state;
    if (escapeHeld_) state.keysHeld.push_back(KeyCode::Escape);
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
    if (escapeReleasePending_) escapeHeld_ = escapeReleasePending_ = false;
    return state;
}

namespace {

WebInputTranslator& Of(void* data) {
    return *static_cast<WebInputTranslator*>(data);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const float x = float(e->targetX), y = float(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) Of(data).MouseDown(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) Of(data).MouseMove(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) Of(data).MouseUp(x, y);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const float x = float(t.targetX), y = float(t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) Of(data).TouchDown(t.identifier, x, y);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) Of(data).TouchMove(t.identifier, x, y);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
            Of(data).TouchUp(t.identifier, x, y);
    }
    // Taken here, so the browser neither scrolls, zooms nor makes mouse events of them.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    if (std::strcmp(e->key, "Escape") != 0 && std::strcmp(e->key, "BrowserBack") != 0) return EM_FALSE;
    Of(data).Escape(type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Of(data).SetHidden(e->hidden);
    return EM_FALSE;
}

}  // namespace

WebInput::WebInput(const std::string& canvas, int frameWidth, int frameHeight)
    : canvas_(canvas), translator_(frameWidth, frameHeight) {
    const char* c = canvas_.c_str();
    void* t = &translator_;
    emscripten_set_mousedown_callback(c, t, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(c, t, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(c, t, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(c, t, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(c, t, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(c, t, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(c, t, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, t, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, t, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(t, EM_TRUE, OnVisibility);
}

WebInput::~WebInput() {
    emscripten_html5_remove_all_event_listeners();
}

InputState WebInput::Poll() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    translator_.SetCanvasSize(float(w), float(h));
    return translator_.Frame();
}

}  // namespace kivo
