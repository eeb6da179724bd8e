// A slider between a minimum and a maximum; changing its value calls onValueChanged with the new value.
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class Slider : public Component {
public:
    static constexpr std::string_view kTypeName = "Slider";
    static void Describe(Schema<Slider>& s) {
        s.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("value", &Slider::value_)
            .Field("interactable", &Slider::interactable)
            .Field("onValueChanged", &Slider::onValueChanged);
    }

    float value() const { return value_; }
    // Sets the value, kept within [minValue, maxValue]; a change calls onValueChanged.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Event onValueChanged{{ValueKind<float>()}};

private:
    float value_ = 0;
};

}  // namespace kivo
