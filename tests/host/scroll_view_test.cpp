// The scroll view: a drag on it or on a button inside it moves the content with the finger within its
// ends, the wheel steps it, and what lies outside its window is neither drawn nor touched.
#include "host/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "host/draw_list.h"
#include "host/ui/button.h"
#include "host/ui/touch_router.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// A window 400 x 300 canvas units onto ten rows of 100, stacked down from its upper-left corner by a grid.
constexpr const char* kList =
    R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Rows", "components": [
     {"type": "RectTransform", "size": [400, 300], "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [100, 500]},
     {"type": "RectMask"}, {"type": "ScrollView", "content": "Canvas/Rows/List", "scrollSensitivity": 50}],
   "children": [{"name": "List", "components": [
     {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1]},
     {"type": "GridLayoutGroup", "cellSize": [400, 100], "columns": 1}]}]},
  {"name": "Below", "components": [
     {"type": "RectTransform", "size": [400, 200], "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [100, 200]}, {"type": "SpriteImage"}]}]}]})";

constexpr const char* kRow = R"({"name": "Row", "components": [
  {"type": "RectTransform"}, {"type": "SpriteImage"}, {"type": "Button"}]})";

class Scrolling : public ::testing::TestWithParam<int> {
  protected:
    Scrolling() {
        // Ten copies of one row in the list.
        std::string layout = kList, rows;
        for (int i = 0; i < 10; ++i) rows += std::string(i ? "," : "") + kRow;
        const std::string listEnd = "\"columns\": 1}]";
        layout.insert(layout.find(listEnd) + listEnd.size(), ", \"children\": [" + rows + "]");
        host.ResizeScreen(GetParam(), GetParam() * 16 / 9);
        host.AddScreen("S", layout);
        host.Open("S");
        host.Step();
        Node* list = host.At("Canvas/Rows/List");
        for (std::size_t i = 0; i < list->childCount(); ++i) {
            Node* row = list->GetChild(i);
            row->name = "Row" + std::to_string(i);
            row->GetComponent<Button>()->onClick.AddListener([this, i](auto&) { ++clicks[int(i)]; });
        }
    }
    // Window pixels per canvas unit.
    float Scale() const { return GetParam() / 1080.f; }
    // A point of the canvas, in window pixels.
    Vec2 At(float x, float y) const { return {x * Scale(), y * Scale()}; }
    void Pointer(Vec2 at, bool held) {
        host.input.state.pointer = at;
        host.input.state.pointerHeld = held;
        host.Step();
    }
    // A finger pressed, moved in steps and lifted.
    void Drag(Vec2 from, Vec2 to) {
        Pointer(from, true);
        for (int i = 1; i <= 4; ++i) Pointer(from + (to - from) * (float(i) / 4), true);
        Pointer(to, false);
    }
    Component* TakerAt(Vec2 p) const {
        return TouchRouter::HitAt(*host.scene, p, host.screen.width(), host.screen.height()).taker;
    }
    Node* Row(int i) const { return host.At("Canvas/Rows/List/Row" + std::to_string(i)); }
    std::vector<const Node*> Drawn() const {
        std::vector<const Node*> out;
        for (const WidgetDraw& w :
             BuildDrawList(*host.scene, host.screen.width(), host.screen.height()).overlay)
            out.push_back(w.node);
        return out;
    }
    ScrollView& View() const { return *host.Get<ScrollView>("Canvas/Rows"); }

    TestHost host;
    std::map<int, int> clicks;
};

TEST_P(Scrolling, ADragOnARowMovesTheRowsWithTheFingerAndBringsTheLastOneToATap) {
    // The window shows rows 0 to 2 (canvas y 800 down to 500): the others are neither drawn nor touched.
    const auto drawn = Drawn();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), Row(2)), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), Row(3)), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), Row(9)), drawn.end());
    EXPECT_EQ(TakerAt(At(300, 450)), nullptr) << "row 3 lies under the window, over nothing";

    // A press on row 1 dragged up 150 units: the rows follow the finger, and row 1 is not clicked.
    Drag(At(300, 650), At(300, 800));
    EXPECT_NEAR(View().offset().y, 150, 0.01f);
    EXPECT_TRUE(clicks.empty());
    // Dragged far past the end: the last row stops at the window's lower edge.
    Drag(At(300, 520), At(300, 1500));
    EXPECT_NEAR(View().offset().y, 700, 0.01f);
    ASSERT_NE(TakerAt(At(300, 550)), nullptr);
    EXPECT_EQ(&TakerAt(At(300, 550))->node(), Row(9));
    Pointer(At(300, 550), true);
    Pointer(At(300, 553), true);  // a finger's tremble is no drag
    Pointer(At(300, 553), false);
    EXPECT_EQ(clicks, (std::map<int, int>{{9, 1}}));
    const auto after = Drawn();
    EXPECT_NE(std::find(after.begin(), after.end(), Row(9)), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), Row(0)), after.end());

    // The wheel over the window steps back up; over anything else it does nothing; the top is an end too.
    host.input.state.pointer = At(300, 600);
    host.input.state.scrollSteps = 2;
    host.Step();
    EXPECT_NEAR(View().offset().y, 600, 0.01f);
    host.input.state.pointer = At(300, 300);
    host.Step();
    EXPECT_NEAR(View().offset().y, 600, 0.01f);
    host.input.state.scrollSteps = 0;
    Drag(At(300, 700), At(300, 0));
    EXPECT_NEAR(View().offset().y, 0, 0.01f);
    EXPECT_EQ(clicks.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WindowWidths, Scrolling, ::testing::Values(1080, 540));

}  // namespace
}  // namespace kivo::testing
