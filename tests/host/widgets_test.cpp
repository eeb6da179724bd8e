// Widgets: presses that can be switched off, toggles and sliders passing their value to bindings, and toggle
// groups.
#include <gtest/gtest.h>

#include "host/ui/button.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_space.h"
#include "host/ui/slider.h"
#include "host/ui/toggle.h"
#include "spy.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Opens screens whose widgets are bound by name to recording components, operates the widgets from
// code and compares what was recorded. Receiver is the recorder for dynamic bindings: a layout
// names its type and one of its ops, the widget passes its new value, and the op appends a text to
// a list. Types must be registered with the host before a screen that uses them is opened. The
// last test checks the placed rectangles and the active flag of a widget's parts instead of calls.
class Receiver : public Component {
  public:
    static constexpr std::string_view kTypeName = "Receiver";
    // These strings are what the layouts write under "op", so renaming one here means changing the
    // layouts too.
    static void Describe(Schema<Receiver>& s) { s.Op("Flag", &Receiver::Flag).Op("Level", &Receiver::Level); }
    void Flag(bool on) { got.push_back(on ? "on" : "off"); }
    // The conversion cuts off rather than rounds; the values used, 0.75 and 1, come out exactly as
    // 75 and 100.
    void Level(float v) { got.push_back(std::to_string(int(v * 100))); }
    std::vector<std::string> got;
};

TEST(Widgets, AButtonWhosePressIsSwitchedOffOrHiddenDoesNothing) {
    TestHost host;
    host.registry.Register<Spy>();
    host.AddScreen("S", R"({"nodes":[{"name":"B","components":[{"type":"Spy","label":"b"},
        {"type":"Button","onClick":[{"target":"B","component":"Spy","op":"Mark","args":["press"]}]}]}]})");
    host.Open("S");
    // The list is static and shared between tests, so it is emptied here, which also drops
    // anything recorded while the screen opened.
    Spy::events.clear();
    auto* button = host.Get<Button>("B");
    EXPECT_TRUE(button->Press());
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    host.At("B")->SetActive(false);
    EXPECT_FALSE(button->Press());
    int presses = 0;
    // Only the binding's own entry is counted, so other events the Spy records do not matter. Of
    // three presses just the first got through.
    for (auto& e : Spy::events) presses += e == "b:Mark press";
    EXPECT_EQ(presses, 1);
}

TEST(Widgets, DynamicBindingsReceiveTheWidgetsNewValue) {
    TestHost host;
    host.registry.Register<Receiver>();
    host.AddScreen("S", R"({"nodes":[{"name":"R","components":[{"type":"Receiver"},
        {"type":"Toggle","isOn":true,"onValueChanged":[{"target":"R","component":"Receiver","op":"Flag","dynamic":true}]},
        {"type":"Slider","value":0.5,"onValueChanged":[{"target":"R","component":"Receiver","op":"Level","dynamic":true}]}]}]})");
    host.Open("S");
    auto* toggle = host.Get<Toggle>("R");
    auto* slider = host.Get<Slider>("R");
    // The toggle starts on, so the press turns it off and the receiver hears "off".
    toggle->Press();
    toggle->SetIsOn(false);  // no change, no call
    slider->SetValue(0.75f);
    // The layout sets no limits, and 3 is cut to 1, heard as "100".
    slider->SetValue(3.0f);  // kept within the range
    EXPECT_EQ(host.Get<Receiver>("R")->got, (std::vector<std::string>{"off", "75", "100"}));
}

TEST(Widgets, AToggleGroupKeepsOneMemberOnAndTellsTheOnesItSwitchesOff) {
    TestHost host;
    host.registry.Register<Receiver>();
    // Builds the JSON of one toggle in group G, bound to the Receiver on its own node, so each
    // member's calls are recorded apart.
    auto member = [](const char* name, bool on) {
        return std::string(R"({"name":")") + name +
               R"(","components":[{"type":"Receiver"},{"type":"Toggle","isOn":)" + (on ? "true" : "false") +
               R"(,"group":"G","onValueChanged":[{"target":")" + name +
               R"(","component":"Receiver","op":"Flag","dynamic":true}]}]})";
    };
    host.AddScreen("S", R"({"nodes":[{"name":"G","components":[{"type":"ToggleGroup"}]},)" +
                            member("A", true) + "," + member("B", false) + "," + member("C", false) + "]}");
    host.Open("S");
    auto got = [&](const char* name) { return host.Get<Receiver>(name)->got; };
    auto* a = host.Get<Toggle>("A");
    auto* c = host.Get<Toggle>("C");
    // Press reports that the tap was taken, not that the value changed. A hears nothing from it:
    // its list below holds only the "off" caused by C.
    EXPECT_TRUE(a->Press()) << "the tap is taken";
    EXPECT_TRUE(a->isOn()) << "and the member that is on stays on";
    EXPECT_TRUE(c->Press());
    EXPECT_FALSE(a->isOn());
    EXPECT_FALSE(host.Get<Toggle>("B")->isOn());
    EXPECT_EQ(got("A"), (std::vector<std::string>{"off"}));
    EXPECT_TRUE(got("B").empty()) << "a member already off is not told again";
    EXPECT_EQ(got("C"), (std::vector<std::string>{"on"}));

    host.Get<ToggleGroup>("G")->allowSwitchOff = true;
    c->Press();
    EXPECT_FALSE(c->isOn()) << "a group that allows it can end with none on";
}

TEST(Widgets, ASlidersFillAndHandleAndATogglesGraphicFollowTheirValue) {
    TestHost host;
    // The window has the canvas's reference size, so layout units and window pixels are the same
    // in the numbers below.
    host.ResizeScreen(400, 200);
    // A 200-pixel slider from x = 100: its fill stretched over it, its handle 20 pixels wide.
    host.AddScreen(
        "S",
        R"({"nodes":[{"name":"C","components":[{"type":"Canvas","referenceResolution":[400,200]},{"type":"RectTransform"}],
        "children":[
        {"name":"L","components":[{"type":"Slider","value":0.5,"fillRect":"C/L/Fill","handleRect":"C/L/Handle"},
          {"type":"RectTransform","size":[200,20],"anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5]}],
         "children":[{"name":"Fill","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],
                       "size":[0,0],"pivot":[0,0]}]},
                     {"name":"Handle","components":[{"type":"RectTransform","size":[20,20]}]}]},
        {"name":"T","components":[{"type":"Toggle","isOn":true,"graphic":"C/T/On"},{"type":"RectTransform"}],
         "children":[{"name":"On"}]}]}]})");
    host.Open("S");
    host.Step(1);
    auto rect = [&](const char* path) { return *WorldRect(*host.At(path), 400, 200); };
    EXPECT_FLOAT_EQ(rect("C/L/Fill").width, 100) << "placed once the screen runs";
    // At 0.5 the handle's centre is at 100 + 0.5 * 200 = 200, and its left edge half its width
    // before that, at 190.
    EXPECT_FLOAT_EQ(rect("C/L/Handle").x, 190);
    // The parts move within the call, with no frame in between: the fill is 0.25 * 200 = 50 wide
    // and the handle starts at 100 + 50 - 10 = 140.
    host.Get<Slider>("C/L")->SetValue(0.25f);
    EXPECT_FLOAT_EQ(rect("C/L/Fill").x, 100);
    EXPECT_FLOAT_EQ(rect("C/L/Fill").width, 50);
    EXPECT_FLOAT_EQ(rect("C/L/Handle").x, 140);

    EXPECT_TRUE(host.At("C/T/On")->activeSelf());
    host.Get<Toggle>("C/T")->Press();
    EXPECT_FALSE(host.At("C/T/On")->activeSelf());
    // Leaving out the notification must not leave out the graphic.
    host.Get<Toggle>("C/T")->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(host.At("C/T/On")->activeSelf());
}

}  // namespace
}  // namespace kivo::testing
