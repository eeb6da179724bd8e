// Screens from layouts: fields, references, events, all-or-nothing errors, persistence and Instantiate.
#include <gtest/gtest.h>

#include "host/sprite_sheet.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "spy.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// host is built before the constructor's body runs, so Spy and the Icons sheet are in place before
// a test adds a screen. Without the registration a layout's "Spy" would be an unknown component
// type. Icons holds just Play, which the case asking for Stop relies on.
class Layouts : public ::testing::Test {
  protected:
    Layouts() {
        host.registry.Register<Spy>();
        host.assets.Add(SpriteSheet::StandIn("Icons", {{"Play", 10, 10}}));
    }
    TestHost host;
};

// A stands before B in the text but refers to it, so references can't be resolved until the nodes
// have been made. B starts inactive, and its button calls an operation on A.
constexpr const char* kGood = R"({
  "screen": "Good",
  "nodes": [
    {"name": "Canvas", "position": [1, 2, 3], "scale": [2, 2, 2], "children": [
      {"name": "A", "tag": "Object3D", "components": [
        {"type": "Spy", "label": "a", "count": 7, "ratio": 0.5, "other": "Canvas/B", "peer": "Canvas/B",
         "list": ["Canvas/B", "Canvas"]}]},
      {"name": "B", "active": false, "components": [
        {"type": "Spy", "label": "b"},
        {"type": "Button", "onClick": [{"target": "Canvas/A", "component": "Spy", "op": "Mark", "args": ["hi"]}]}]}
    ]}
  ]})";

TEST_F(Layouts, FieldsReferencesAndEventsComeFromTheLayout) {
    host.AddScreen("Good", kGood);
    host.Open("Good");
    Spy* a = host.Get<Spy>("Canvas/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->ratio, 0.5f);
    EXPECT_EQ(a->other.get(), host.At("Canvas/B"));
    // peer is written as a node path, like other, but the field wants a component, so the path
    // yields the Spy on that node.
    EXPECT_EQ(a->peer.get(), host.Get<Spy>("Canvas/B"));
    ASSERT_EQ(a->list.size(), 2u);
    EXPECT_EQ(a->list[1].get(), host.At("Canvas"));
    EXPECT_EQ(a->node().tag, "Object3D");
    EXPECT_EQ(host.At("Canvas")->localPosition, (Vec3{1, 2, 3}));
    EXPECT_EQ(host.scene->activeScreen(), "Good");

    EXPECT_EQ(host.Find("B"), nullptr) << "look-ups see active nodes only";
    host.At("Canvas/B")->SetActive(true);
    // The press runs B's binding: Mark on A's Spy with the argument hi, recorded as label,
    // operation and argument. Spy::events belongs to the class, not to one Spy, so the newest
    // entry is the one to check.
    host.Get<Button>("Canvas/B")->Press();
    EXPECT_EQ(Spy::events.back(), "a:Mark hi");
}

// One refused layout: what also becomes the test's name, and message is the complete expected
// text, path included, so rewording an error means changing it here.
struct BrokenLayout {
    const char* what;
    const char* json;
    const char* message;
};

class BrokenLayouts : public Layouts, public ::testing::WithParamInterface<BrokenLayout> {};

TEST_P(BrokenLayouts, FailWithOneMessageAndLeaveNothingBehind) {
    // A working screen is opened first so that a failed load has something to damage. Each broken
    // layout calls its root X, so finding an X afterwards would mean that a half-built screen was
    // left behind.
    host.AddScreen("Good", kGood);
    host.Open("Good");
    host.AddScreen("Broken", GetParam().json);
    Status s = host.scene->LoadScreenNow("Broken");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), GetParam().message);
    EXPECT_EQ(host.scene->activeScreen(), "Good");
    EXPECT_NE(host.Find("Canvas/A"), nullptr) << "the current screen stays";
    EXPECT_EQ(host.Find("X"), nullptr);
}

// The file in a message is the nearest enclosing source, or else the screen's name with .json. The
// number cases pass different limits: 1e400 overflows a double and fails in the JSON parser, -1e39
// and 3.5e38 fit a double but not a float, whose limit is about 3.4e38, and 9223372036854775808 is
// 2^63, one above the largest signed 64-bit number. A binding to the screen Nowhere is refused at
// load, without waiting for a press.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayouts,
    ::testing::Values(
        BrokenLayout{"the innermost source names the file",
                     R"({"source":"a.json","nodes":[{"name":"X","children":[{"name":"Y","source":"b.json",
                        "children":[{"name":"Z","components":[{"type":"Nope"}]}]}]}]})",
                     "b.json: node 'X/Y/Z': component 'Nope': unknown component type"},
        BrokenLayout{"a source that is no file name", R"({"nodes":[{"name":"X","source":7}]})",
                     "Broken.json: node 'X': field 'source': \"source\" names the file it was made from"},
        BrokenLayout{"unknown type",
                     R"({"nodes":[{"name":"X","children":[{"name":"Y","components":[{"type":"Nope"}]}]}]})",
                     "Broken.json: node 'X/Y': component 'Nope': unknown component type"},
        BrokenLayout{"unknown field", R"({"nodes":[{"name":"X","components":[{"type":"Spy","lable":"x"}]}]})",
                     "Broken.json: node 'X': component 'Spy': field 'lable': unknown field"},
        BrokenLayout{"wrong type",
                     R"({"nodes":[{"name":"X","components":[{"type":"Spy","count":"seven"}]}]})",
                     "Broken.json: node 'X': component 'Spy': field 'count': expected a whole number"},
        BrokenLayout{"missing node",
                     R"({"nodes":[{"name":"X","components":[{"type":"Spy","other":"X/Gone"}]}]})",
                     "Broken.json: node 'X': component 'Spy': field 'other': no node at path 'X/Gone'"},
        BrokenLayout{
            "missing component",
            R"({"nodes":[{"name":"X","components":[{"type":"Spy","peer":"X/Y"}],"children":[{"name":"Y"}]}]})",
            "Broken.json: node 'X': component 'Spy': field 'peer': node 'Y' has no component of the "
            "required type"},
        BrokenLayout{"list element",
                     R"({"nodes":[{"name":"X","components":[{"type":"Spy","list":["X", 3]}]}]})",
                     "Broken.json: node 'X': component 'Spy': field 'list[1]': expected a node path"},
        BrokenLayout{
            "unknown operation",
            R"({"nodes":[{"name":"X","components":[{"type":"Spy"},{"type":"Button","onClick":[{"target":"X","component":"Spy","op":"Jump"}]}]}]})",
            "Broken.json: node 'X': component 'Button': field 'onClick[0]': component 'Spy' has no "
            "operation 'Jump'"},
        BrokenLayout{"number beyond a double",
                     R"({"nodes":[{"name":"X","components":[{"type":"Spy","ratio":1e400}]}]})",
                     "Scene 'Broken' couldn't be loaded: Broken.json: not valid JSON: "
                     "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
        BrokenLayout{"unsigned above the signed range",
                     R"({"nodes":[{"name":"X","components":[{"type":"Spy","count":9223372036854775808}]}]})",
                     "Broken.json: node 'X': component 'Spy': field 'count': whole number out of range"},
        BrokenLayout{"number beyond a float",
                     R"({"nodes":[{"name":"X","components":[{"type":"Spy","ratio":-1e39}]}]})",
                     "Broken.json: node 'X': component 'Spy': field 'ratio': number -1e+39 is out of range"},
        BrokenLayout{"position beyond a float", R"({"nodes":[{"name":"X","position":[0,3.5e38,0]}]})",
                     "Broken.json: node 'X': field 'position': number 3.5e+38 is out of range"},
        BrokenLayout{
            "binding to a screen that does not exist",
            R"({"nodes":[{"name":"X","components":[{"type":"ManagerScene"},{"type":"Button","onClick":[{"target":"X","component":"ManagerScene","op":"PindahScene","args":["Nowhere"]}]}]}]})",
            "Broken.json: node 'X': component 'Button': field 'onClick[0]': no screen named 'Nowhere'"},
        BrokenLayout{
            "dynamic binding of another type",
            R"({"nodes":[{"name":"X","components":[{"type":"Spy"},{"type":"Slider","onValueChanged":[{"target":"X","component":"Spy","op":"Mark","dynamic":true}]}]}]})",
            "Broken.json: node 'X': component 'Slider': field 'onValueChanged[0]': a dynamic binding passes "
            "the event's value (a number), but operation 'Mark' takes a text"},
        BrokenLayout{
            "dynamic binding of a button",
            R"({"nodes":[{"name":"X","components":[{"type":"Spy"},{"type":"Button","onClick":[{"target":"X","component":"Spy","op":"Mark","dynamic":true}]}]}]})",
            "Broken.json: node 'X': component 'Button': field 'onClick[0]': a dynamic binding passes the "
            "event's value (nothing), but operation 'Mark' takes a text"},
        BrokenLayout{
            "sprite not on its sheet",
            R"({"nodes":[{"name":"X","children":[{"name":"Y","components":[
                        {"type":"SpriteImage","sheet":"Icons","sprite":"Stop"}]}]}]})",
            "Broken.json: node 'X/Y': component 'SpriteImage': sprite sheet 'Icons' has no sprite 'Stop'"},
        BrokenLayout{
            "unknown value name",
            R"({"nodes":[{"name":"X","components":[{"type":"AspectRatioFitter","aspectMode":"Sideways"}]}]})",
            "Broken.json: node 'X': component 'AspectRatioFitter': field 'aspectMode': 'Sideways' is none of "
            "None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent"},
        BrokenLayout{"layer out of range", R"({"nodes":[{"name":"X","layer":32}]})",
                     "Broken.json: node 'X': field 'layer': a layer is 0 to 31"}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores and must differ within the
        // suite, so keep each what unique and free of punctuation. "layer out of range" gives
        // layer_out_of_range.
        std::string n = info.param.what;
        for (auto& c : n)
            if (c == ' ') c = '_';
        return n;
    });

// Values that code sets through a setter get the setter's treatment from a layout too, whatever the order
// of the components.
TEST_F(Layouts, ValuesGoThroughTheSettersCodeUses) {
    host.AddScreen("S", R"({"nodes": [
      {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1, "value": 3}]},
      {"name": "SizeFirst", "components": [{"type": "RectTransform", "size": [300, 10]},
         {"type": "AspectRatioFitter", "aspectMode": "WidthControlsHeight", "aspectRatio": 2}]},
      {"name": "LockFirst", "components": [{"type": "AspectRatioFitter", "aspectMode": 1, "aspectRatio": 2},
         {"type": "RectTransform", "size": [300, 10]}]},
      {"name": "Free", "components": [{"type": "AspectRatioFitter"}, {"type": "RectTransform", "size": [300, 100]}]}]})");
    host.Open("S");
    EXPECT_FLOAT_EQ(host.Get<Slider>("Volume")->value(), 1.f) << "clamped to the range as SetValue clamps";
    // Width 300 at ratio 2 gives height 150, replacing the layout's 10. LockFirst gets the same
    // size although its fitter comes before its rectangle and its mode is written as 1, the place
    // of WidthControlsHeight counted from None at 0.
    EXPECT_EQ(host.Get<RectTransform>("SizeFirst")->size(), (Vec2{300, 150}));
    EXPECT_EQ(host.Get<RectTransform>("LockFirst")->size(), (Vec2{300, 150}));
    // With no mode named, the size stays as given and the ratio follows it: 300 / 100 = 3.
    EXPECT_FLOAT_EQ(host.Get<AspectRatioFitter>("Free")->aspectRatio, 3.f) << "a free lock records the shape";
}

TEST_F(Layouts, ALabelsStyleHasDefaultsAndComesFromTheLayout) {
    host.AddScreen("S", R"({"nodes": [{"name": "Plain", "components": [{"type": "Label", "text": "Hai"}]},
      {"name": "Styled", "components": [{"type": "Label", "text": "Halo", "font": "DejaVu Serif", "fontSize": 60,
         "color": [1, 0, 0], "alignment": "UpperLeft", "wrap": false, "overflow": "Shrink", "minFontSize": 20}]}]})");
    host.Open("S");
    // Plain gives just its text, so the values checked here are the defaults; changing one alters
    // the look of layouts that leave it out.
    const Label& plain = *host.Get<Label>("Plain");
    EXPECT_EQ(plain.font, Label::kDefaultFont);
    EXPECT_EQ(plain.fontSize, 36.f);
    EXPECT_EQ(plain.alignment, TextAlignment::MiddleCenter);
    EXPECT_TRUE(plain.wrap);
    EXPECT_EQ(plain.overflow, TextOverflow::Truncate);
    const Label& styled = *host.Get<Label>("Styled");
    EXPECT_EQ(styled.font, "DejaVu Serif");
    EXPECT_EQ(styled.fontSize, 60.f);
    EXPECT_EQ(styled.minFontSize, 20.f);
    // The layout gives three numbers, and the missing alpha becomes 1.
    EXPECT_EQ(styled.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(styled.alignment, TextAlignment::UpperLeft);
    EXPECT_FALSE(styled.wrap);
    EXPECT_EQ(styled.overflow, TextOverflow::Shrink);
}

TEST_F(Layouts, NotJsonIsReportedWithTheFile) {
    host.AddScreen("Bad", "{");
    Status s = host.scene->LoadScreenNow("Bad");
    EXPECT_NE(s.message().find("Bad.json: not valid JSON"), std::string::npos) << s.message();
}

// A node "N" nested `depth` levels deep.
std::string Nested(int depth) {
    // The outer object and its nodes list make two JSON levels, and each node adds two more, its
    // object and its children list. Depth 40 makes 2 + 2 x 40 = 82 levels, within the limit of
    // 100; depth 50 would make 102.
    std::string text = R"({"nodes":[)";
    for (int i = 0; i < depth; ++i) text += R"({"name":"N","children":[)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST_F(Layouts, DeepNestingIsRefusedBeforeItIsBuiltAndTheLimitIsRoomy) {
    host.AddScreen("Deep", Nested(40));
    host.Open("Deep");
    EXPECT_NE(host.At("N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N"),
              nullptr);

    // The brackets balance, so depth is the reason to refuse this text. A reader that calls itself
    // once per level could run out of stack on it.
    const std::string deepArray =
        R"({"nodes":[{"name":"X","position":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
    for (const std::string& text : {Nested(20000), deepArray}) {
        host.AddScreen("Deep", text);
        Status s = host.scene->LoadScreenNow("Deep");
        EXPECT_EQ(s.message(),
                  "Scene 'Deep' couldn't be loaded: Deep.json: line 1: nested deeper than 100 levels");
    }
    host.AddScreen("Deep", "{\n\"nodes\": [\"[[[[ in a text ]]]]\"],\n" + std::string(120, '[') +
                               std::string(120, ']') + "}");
    EXPECT_EQ(host.scene->LoadScreenNow("Deep").message(),
              "Scene 'Deep' couldn't be loaded: Deep.json: line 3: nested deeper than 100 levels");
}

TEST_F(Layouts, AskingForAScreenThatDoesNotExistLogsItsNameAndStays) {
    host.AddScreen("Good", kGood);
    host.Open("Good");
    host.scene->LoadScreen("Nowhere");
    // The step gives the request a frame to act, so the checks below don't pass merely because
    // nothing has run yet.
    host.Step();
    EXPECT_EQ(host.scene->activeScreen(), "Good");
    EXPECT_TRUE(host.log.Contains("Nowhere"));
}

TEST_F(Layouts, InstantiateRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    host.AddScreen("Good", kGood);
    host.Open("Good");
    Node* canvas = host.At("Canvas");
    Node* copy = host.scene->Instantiate(*canvas, nullptr);
    Spy* copiedA = copy->Find("A")->GetComponent<Spy>();
    // References into the copied branch must move to the copy, or the copy would drive the
    // original. This Find is called on a node and returns B, which the layout makes inactive,
    // unlike host.Find.
    EXPECT_EQ(copiedA->other.get(), copy->Find("B")) << "inside the copy: remapped";
    EXPECT_EQ(copiedA->peer.get(), copy->Find("B")->GetComponent<Spy>());
    // The branch's own root counts as inside, so a reference to Canvas becomes one to copy.
    EXPECT_EQ(copiedA->list[1].get(), copy);
    EXPECT_EQ(copiedA->count, 7);

    // Copying A alone leaves B out of the branch, so the new A shares the original's B. The second
    // argument becomes the copy's parent.
    Node* aOnly = host.scene->Instantiate(*host.At("Canvas/A"), canvas);
    Spy* lone = aOnly->GetComponent<Spy>();
    EXPECT_EQ(lone->other.get(), host.At("Canvas/B")) << "outside the copy: kept";
    EXPECT_EQ(aOnly->parent(), canvas);
}

TEST_F(Layouts, BindingsInsideACopyCallTheCopy) {
    host.AddScreen("Good", kGood);
    host.Open("Good");
    Node* copy = host.scene->Instantiate(*host.At("Canvas"), nullptr);
    copy->Find("B")->SetActive(true);
    // The label is changed on the copy alone, so the event tells who was called: a binding still
    // aimed at the original would record "a:Mark hi".
    copy->Find("A")->GetComponent<Spy>()->label = "copy";
    copy->Find("B")->GetComponent<Button>()->Press();
    EXPECT_EQ(Spy::events.back(), "copy:Mark hi");
}

TEST_F(Layouts, PersistentRootsSurviveAScreenChange) {
    host.AddScreen("One", R"({"nodes":[{"name":"Keep"},{"name":"Drop"}]})");
    host.AddScreen("Two", R"({"nodes":[{"name":"Fresh"}]})");
    host.Open("One");
    host.scene->DontDestroyOnLoad(host.At("Keep"));
    // A Ref turns empty when its node is destroyed, so the last check can ask about Drop after the
    // screen change; a raw pointer would dangle by then.
    Ref<Node> drop = host.At("Drop");
    host.Open("Two");
    EXPECT_NE(host.Find("Keep"), nullptr);
    EXPECT_NE(host.Find("Fresh"), nullptr);
    EXPECT_FALSE(drop);
}

}  // namespace
}  // namespace kivo::testing
