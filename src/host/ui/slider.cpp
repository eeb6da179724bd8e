// Slider value changes.
#include "host/ui/slider.h"

#include <algorithm>

#include "host/node.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_space.h"
#include "host/ui/touch_area.h"

namespace kivo {

// Keeps the value within its range and the drawn parts in step with it. A press or drag reaches
// Follow, which turns the pointer's place into a value for SetValue; that stores it through
// SetValueWithoutNotify and calls onValueChanged only if the clamped value differs. The clamp
// needs minValue to be no greater than maxValue.
void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, minValue, maxValue);
    PlaceParts();
}

void Slider::PlaceParts() {
    const float span = maxValue - minValue;
    // An empty range puts the parts at the left end instead of dividing by zero.
    const float t = span > 0 ? (value_ - minValue) / span : 0.f;
    if (auto* fill = fillRect ? fillRect->GetComponent<RectTransform>() : nullptr) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (auto* handle = handleRect ? handleRect->GetComponent<RectTransform>() : nullptr)
        handle->anchorMin.x = handle->anchorMax.x = t;
}

bool Slider::HandleSwitchedOff() const {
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
    // On a slider starting at 100 and 300 wide, a pointer at 250 gives 0.5.
    const float t = std::clamp((e.position.x - rect->x) / rect->width, 0.f, 1.f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before) onValueChanged.Invoke({Value(value_)});
}

}  // namespace kivo
