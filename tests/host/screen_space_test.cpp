// Interface rectangles on the window: anchors, pivots, stretching and nesting at two window sizes, and the
// canvas's scale by its match rule.
#include "host/ui/screen_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "host/ui/canvas.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// A 1080 x 1920 reference canvas matched by width.
constexpr const char* kLayout =
    R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Centre", "position": [10, 20, 0], "components": [{"type": "RectTransform", "size": [200, 100]}]},
  {"name": "Corner", "components": [{"type": "RectTransform", "size": [100, 50], "anchorMin": [1, 1],
     "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10]}]},
  {"name": "Bar", "position": [0, 20, 0],
   "components": [{"type": "RectTransform", "size": [-40, 150], "anchorMin": [0, 0], "anchorMax": [1, 0],
     "pivot": [0.5, 0]}],
   "children": [
     {"name": "Inset", "components": [{"type": "RectTransform", "size": [-20, -20], "anchorMin": [0, 0],
        "anchorMax": [1, 1]}]},
     {"name": "Left", "components": [{"type": "RectTransform", "size": [50, 50], "anchorMin": [0, 0.5],
        "anchorMax": [0, 0.5], "pivot": [0, 0.5]}]}]},
  {"name": "Cover", "position": [10, 20, 0], "components": [{"type": "RectTransform", "size": [200, 100]},
     {"type": "AspectRatioFitter", "aspectMode": "EnvelopeParent", "aspectRatio": 1.3333333}]},
  {"name": "Inside", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0]},
     {"type": "AspectRatioFitter", "aspectMode": "FitInParent", "aspectRatio": 1.3333333}]},
  {"name": "Plain", "position": [100, 200, 0], "scale": [2, 2, 1], "children": [
     {"name": "Inner", "components": [{"type": "RectTransform", "size": [10, 10]}]}]}]},
  {"name": "Elsewhere", "components": [{"type": "RectTransform"}]}]})";

struct RectCase {
    const char* node;
    Rect atReference;  // on a 1080 x 1920 window: scale 1
    Rect onHalfWidth;  // on a 540 x 1200 window: scale 0.5, the canvas 1080 x 2400 units
};

std::ostream& operator<<(std::ostream& os, const RectCase& c) {
    return os << c.node;
}

class WorldRects : public ::testing::TestWithParam<RectCase> {};

void ExpectRect(const std::optional<Rect>& got, const Rect& want) {
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->x, want.x, 1e-3f);
    EXPECT_NEAR(got->y, want.y, 1e-3f);
    EXPECT_NEAR(got->width, want.width, 1e-3f);
    EXPECT_NEAR(got->height, want.height, 1e-3f);
}

TEST_P(WorldRects, FollowAnchorsPivotAndParentsOnBothWindows) {
    const RectCase& c = GetParam();
    TestHost host;
    host.AddScreen("S", kLayout);
    host.Open("S");
    const Node& node = *host.At(std::string("Canvas/") + c.node);
    ExpectRect(WorldRect(node, 1080, 1920), c.atReference);
    ExpectRect(WorldRect(node, 540, 1200), c.onHalfWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, WorldRects,
    ::testing::Values(
        // Centred on the canvas, moved by its anchored position.
        RectCase{"Centre", {450, 930, 200, 100}, {225, 585, 100, 50}},
        // Pinned by its upper-right corner 10 units inside the canvas's upper-right corner.
        RectCase{"Corner", {970, 1860, 100, 50}, {485, 1170, 50, 25}},
        // Stretched along the bottom with 20-unit margins, 150 high, 20 up.
        RectCase{"Bar", {20, 20, 1040, 150}, {10, 10, 520, 75}},
        // Stretched over its parent, 10 units in on every side.
        RectCase{"Bar/Inset", {30, 30, 1020, 130}, {15, 15, 510, 65}},
        // At the middle of its parent's left edge, by its own left edge.
        RectCase{"Bar/Left", {20, 70, 50, 50}, {10, 35, 25, 25}},
        // A 4:3 picture covering the portrait canvas, and fitting inside it, centred on it whatever the
        // node's own position, anchors and size.
        RectCase{"Cover", {-740, 0, 2560, 1920}, {-530, 0, 1600, 1200}},
        RectCase{"Inside", {0, 555, 1080, 810}, {0, 397.5f, 540, 405}},
        // Under a node without a rectangle: at that node's origin, scaled with it.
        RectCase{"Plain/Inner", {90, 190, 20, 20}, {45, 95, 10, 10}}),
    [](const auto& info) {
        std::string name = info.param.node;
        std::erase(name, '/');
        return name;
    });

TEST(WorldRects, ANodeOutsideEveryCanvasHasNone) {
    TestHost host;
    host.AddScreen("S", kLayout);
    host.Open("S");
    EXPECT_FALSE(WorldRect(*host.At("Elsewhere"), 1080, 1920));
    host.Get<Canvas>("Canvas")->SetEnabled(false);
    EXPECT_FALSE(WorldRect(*host.At("Canvas/Centre"), 1080, 1920)) << "a switched-off canvas places nothing";
}

TEST(CanvasScale, MatchesTheWidthTheHeightOrTheirGeometricMean) {
    Canvas canvas;  // 1080 x 1920; the window below is half as wide and 0.625 times as high
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(540, 1200), 0.5f);
    canvas.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(540, 1200), 0.625f);
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas.ScaleFactor(540, 1200), std::sqrt(0.5f * 0.625f), 1e-5f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(0, 1200), 1.f) << "a window without area";
}

}  // namespace
}  // namespace kivo::testing
