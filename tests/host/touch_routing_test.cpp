// Touch routing: the press goes to the topmost widget under the pointer, a press dragged off a button is no
// click, a switched-off button and a blocking panel swallow the press, a slider follows the drag.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/ui/button.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// On a 1080 x 1920 window (canvas scale 1). Later siblings are drawn over earlier ones.
constexpr const char* kLayout =
    R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Back", "components": [{"type": "RectTransform", "size": [400, 400]}, {"type": "Button"}]},
  {"name": "Front", "children": [
     {"name": "Face", "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "SpriteImage"}]}],
   "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "Button"}]},
  {"name": "Under", "position": [-400, 600, 0], "components": [{"type": "RectTransform", "size": [200, 200]},
     {"type": "Button"}]},
  {"name": "Off", "position": [-400, 600, 0], "components": [{"type": "RectTransform", "size": [100, 100]},
     {"type": "Button", "interactable": false}]},
  {"name": "Covered", "position": [400, 600, 0], "components": [{"type": "RectTransform", "size": [200, 200]},
     {"type": "Button"}]},
  {"name": "Panel", "position": [350, 600, 0], "components": [{"type": "RectTransform", "size": [200, 300]},
     {"type": "SpriteImage"}]},
  {"name": "Switch", "position": [0, -600, 0], "components": [{"type": "RectTransform", "size": [100, 100]},
     {"type": "Toggle", "isOn": false}]},
  {"name": "Volume", "position": [0, -800, 0], "components": [{"type": "RectTransform", "size": [400, 40]},
     {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5}]}]}]})";

// The window points of the nodes' centres.
constexpr Vec2 kCentre{540, 960}, kUnder{140, 1560}, kCovered{940, 1560}, kSwitch{540, 360};

class TouchRouting : public ::testing::Test {
  protected:
    TouchRouting() {
        host.ResizeScreen(1080, 1920);
        host.AddScreen("S", kLayout);
        host.Open("S");
        for (const char* name : {"Back", "Front", "Under", "Off", "Covered"})
            host.Get<Button>("Canvas/" + std::string(name))->onClick.AddListener([this, name](auto&) {
                ++clicks[name];
            });
    }
    void Pointer(Vec2 at, bool held) {
        host.input.state.pointer = at;
        host.input.state.pointerHeld = held;
        host.Step();
    }
    void Tap(Vec2 at) {
        Pointer(at, true);
        Pointer(at, false);
    }

    TestHost host;
    std::map<std::string, int> clicks;
};

TEST_F(TouchRouting, TheTopmostTakerWinsAndAPressDraggedOffIsNoClick) {
    Tap(kCentre);  // on Front's picture, which bubbles up to Front, drawn over Back
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Front", 1}}));
    Tap(kCentre + Vec2{150, 0});  // only Back is there
    EXPECT_EQ(clicks["Back"], 1);

    Pointer(kCentre, true);
    Pointer(kCentre + Vec2{500, 0}, true);
    Pointer(kCentre + Vec2{500, 0}, false);
    EXPECT_EQ(clicks["Front"], 1) << "released away from the button";
    Pointer(kCentre, true);
    Pointer(kCentre + Vec2{150, 0}, false);
    EXPECT_EQ(clicks["Front"], 1) << "released over another button";
    EXPECT_EQ(clicks["Back"], 1) << "a release does not click what it was not pressed on";
    Pointer(kCentre, true);
    Pointer(kCentre + Vec2{500, 0}, true);
    Pointer(kCentre, false);
    EXPECT_EQ(clicks["Front"], 2) << "back over the button when released";

    auto* toggle = host.Get<Toggle>("Canvas/Switch");
    Tap(kSwitch);
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(TouchRouting, ASwitchedOffButtonAndABlockingPanelTakeTheTouch) {
    Tap(kUnder);    // Off lies over Under's centre
    Tap(kCovered);  // Panel lies over Covered's centre
    EXPECT_TRUE(clicks.empty());
    Tap(kUnder + Vec2{-80, 0});   // a part of Under that Off does not cover
    Tap(kCovered + Vec2{80, 0});  // a part of Covered beyond the panel
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Under", 1}, {"Covered", 1}}));
    host.At("Canvas/Panel")->SetActive(false);
    Tap(kCovered);
    EXPECT_EQ(clicks["Covered"], 2) << "a hidden panel blocks nothing";
}

TEST_F(TouchRouting, ASliderFollowsTheDragWithinItsRange) {
    auto* slider = host.Get<Slider>("Canvas/Volume");
    std::vector<float> heard;
    slider->onValueChanged.AddListener(
        [&heard](const std::vector<Value>& v) { heard.push_back(std::get<float>(v[0])); });
    const float y = 160, left = 340;  // the slider spans x 340 to 740
    Pointer({left + 100, y}, true);
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    Pointer({left + 300, y + 300}, true);  // off the slider's height, still dragging
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    Pointer({left + 900, y}, true);
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
    Pointer({0, y}, true);
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    Pointer({left + 200, y}, false);
    EXPECT_FLOAT_EQ(slider->value(), 0.f) << "a release sets nothing";
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10.f, 0.f}));
    slider->interactable = false;
    Pointer({left + 200, y}, true);
    EXPECT_FLOAT_EQ(slider->value(), 0.f) << "a switched-off slider keeps its value";
}

}  // namespace
}  // namespace kivo::testing
