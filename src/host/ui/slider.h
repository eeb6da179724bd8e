// A slider between a minimum and a maximum; changing its value calls onValueChanged with the new value.
#pragma once

#include <string_view>
#include <vector>

#include "host/schema.h"
#include "host/ui/control_mark.h"
#include "host/ui/pointer_target.h"

namespace kivo {

class Slider : public Component, public PointerTarget {
  public:
    static constexpr std::string_view kTypeName = "Slider";
    static void Describe(Schema<Slider>& s) {
        s.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            // Read after the range (a layout's keys come in name order), and clamped to it as SetValue does.
            .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
            .Field("interactable", &Slider::interactable)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("onValueChanged", &Slider::onValueChanged);
    }

    float value() const { return value_; }
    // Sets the value, kept within [minValue, maxValue]; a change calls onValueChanged.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // A press or drag, when interactable, sets the value where the pointer is along the slider's
    // rectangle: its left edge is minValue, its right edge maxValue, and beyond them the value stays at the
    // end. While a touch area among the slider's children (its handle's) is switched off, the slider cannot
    // be dragged at all, wherever the press lands on it.
    void OnPointerDown(const PointerEvent& e) override { Follow(e); }
    void OnDrag(const PointerEvent& e) override { Follow(e); }
    bool FollowsDrags() const override { return true; }

    void Start() override { PlaceParts(); }
    // What a slider without parts of its own draws over its picture, the track (window rectangle `track`,
    // colour `color`): the part up to the value filled, and a handle on the value.
    std::vector<ControlMark> Marks(Rect track, Color color) const;

    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    // Drawn parts that follow the value, each a widget inside the slider's rectangle: the fill reaches from
    // the left edge to the value, the handle is centred on it. A slider with neither shows its value by
    // its Marks.
    Ref<Node> fillRect;
    Ref<Node> handleRect;
    Event onValueChanged{{ValueKind<float>()}};

  private:
    void Follow(const PointerEvent& e);
    void PlaceParts();
    // Where the value lies between the ends, 0 to 1.
    float Fraction() const;
    bool HandleSwitchedOff() const;
    float value_ = 0;
};

}  // namespace kivo
