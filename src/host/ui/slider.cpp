// Slider value changes.
#include "host/ui/slider.h"

#include <algorithm>

#include "host/node.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_space.h"
#include "host/ui/touch_area.h"

namespace kivo {

// Keeps the value inside its range and the drawn parts in step with it. A press or drag goes
// through Follow, which turns the pointer's place into a value for SetValue; that stores it
// through this method and then tells the listeners. Fraction turns the value back into a place for
// PlaceParts and Marks.
void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, minValue, maxValue);
    PlaceParts();
}

float Slider::Fraction() const {
    const float span = maxValue - minValue;
    // An empty range counts as fraction 0, which avoids dividing by zero.
    return span > 0 ? std::clamp((value_ - minValue) / span, 0.f, 1.f) : 0.f;
}

std::vector<ControlMark> Slider::Marks(Rect r, Color color) const {
    if (fillRect || handleRect) return {};
    const auto shade = [&color](float f) { return Color{color.r * f, color.g * f, color.b * f, color.a}; };
    // On a track 100 wide and 10 high at half value, the handle is 16 across and spans 42 to 58.
    const float x = r.x + Fraction() * r.width, handle = r.height * 1.6f;
    return {{{r.x, r.y, x - r.x, r.height}, shade(0.55f)},
            {{x - handle / 2, r.y + r.height / 2 - handle / 2, handle, handle}, shade(0.3f)}};
}

void Slider::PlaceParts() {
    const float t = Fraction();
    if (auto* fill = fillRect ? fillRect->GetComponent<RectTransform>() : nullptr) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (auto* handle = handleRect ? handleRect->GetComponent<RectTransform>() : nullptr)
        handle->anchorMin.x = handle->anchorMax.x = t;
}

bool Slider::HandleSwitchedOff() const {
    // Only direct children are looked at, not deeper nodes.
    for (std::size_t i = 0; i < node().childCount(); ++i)
        if (const auto* area = node().GetChild(i)->GetComponent<TouchArea>();
            area && (!area->enabled() || !area->raycastTarget))
            return true;
    return false;
}

void Slider::Follow(const PointerEvent& e) {
    if (!interactable || HandleSwitchedOff()) return;
    auto rect = WorldRect(node(), e.screenWidth, e.screenHeight);
    if (!rect || !(rect->width > 0)) return;
    const float t = std::clamp((e.position.x - rect->x) / rect->width, 0.f, 1.f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping, so dragging on beyond an end does not call the listeners again.
    if (value_ != before) onValueChanged.Invoke({Value(value_)});
}

}  // namespace kivo
