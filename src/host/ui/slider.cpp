// Slider value changes.
#include "host/ui/slider.h"

#include <algorithm>

namespace kivo {

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before) onValueChanged.Invoke({Value(value_)});
}

}  // namespace kivo
