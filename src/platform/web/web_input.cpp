// The browser's mouse, touch, key and visibility events, handed to the translator.
#include "platform/web/web_input.h"

#include <emscripten/html5.h>

#include <cstring>

namespace kivo {

namespace {

// `data` is the translator's address that the WebInput constructor registered with each callback.
WebInputTranslator& Of(void* data) {
    return *static_cast<WebInputTranslator*>(data);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    // Button 0 is the main one; presses and releases of others stay with the browser. Moves pass
    // whatever their button field says, and the translator drops them unless a press is being
    // followed.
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
        // The list also holds fingers that did not change. When a second finger lands, the first
        // is listed too, and passing it to TouchDown again would replace its entry with a new
        // finger and a new id.
        if (!t.isChanged) continue;
        const float x = float(t.targetX), y = float(t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) Of(data).TouchDown(t.identifier, x, y);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) Of(data).TouchMove(t.identifier, x, y);
        // A cancelled touch ends like a lifted one; otherwise its finger would stay in the
        // translator's map and be reported as held.
        if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
            Of(data).TouchUp(t.identifier, x, y);
    }
    // Taken here, so the browser neither scrolls, zooms nor makes mouse events of them.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    // Both keys act as the back key; other keys return EM_FALSE and keep their effect in the
    // browser.
    if (std::strcmp(e->key, "Escape") != 0 && std::strcmp(e->key, "BrowserBack") != 0) return EM_FALSE;
    Of(data).Escape(type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

// Turns the browser's delta into notches with the sign reversed: a deltaY of -200 in pixel mode
// becomes +2 steps.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* data) {
    // One notch is 100 pixels, or 3 lines, of the browser's delta.
    const double notch = e->deltaMode == DOM_DELTA_PIXEL ? 100 : e->deltaMode == DOM_DELTA_LINE ? 3 : 1;
    const EmscriptenMouseEvent& m = e->mouse;
    // Some browsers roll Shift + wheel sideways.
    const double delta = m.shiftKey && e->deltaY == 0 ? e->deltaX : e->deltaY;
    // Taken, so that Ctrl + wheel does not zoom the page.
    Of(data).Wheel(float(m.targetX), float(m.targetY), float(-delta / notch), m.ctrlKey, m.shiftKey);
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Of(data).SetHidden(e->hidden);
    // The change is only noted, so the event is not consumed.
    return EM_FALSE;
}

}  // namespace

// The callbacks keep the address of translator_, so this object must stay at one place in memory
// while they are registered.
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
    emscripten_set_wheel_callback(c, t, EM_TRUE, OnWheel);
    // Keys are listened for on the window, so they arrive without the canvas having the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, t, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, t, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(t, EM_TRUE, OnVisibility);
}

WebInput::~WebInput() {
    // Runs before the members are destroyed, so no later event reaches a translator that is gone.
    emscripten_html5_remove_all_event_listeners();
}

// Call once per frame: Frame() hands out the gathered scroll steps and moves touch phases on.
// Positions are mapped as events arrive, so the size read here serves the events after this call.
InputState WebInput::Poll() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    translator_.SetCanvasSize(float(w), float(h));
    return translator_.Frame();
}

}  // namespace kivo
