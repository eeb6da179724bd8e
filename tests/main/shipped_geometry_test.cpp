// Every widget of the five shipped screens has a size and lies on a 1080 x 1920 portrait screen, hidden
// panels included, so no screen shows a control a user cannot see or touch.
#include <gtest/gtest.h>

#include <functional>

#include "host/node.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/raw_image.h"
#include "host/ui/screen_space.h"
#include "host/ui/slider.h"
#include "host/ui/sprite_image.h"
#include "host/ui/toggle.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// A single one of these six components makes a node a widget; nodes with none of them are passed
// over, though their children are still visited.
bool IsWidget(const Node& n) {
    return n.GetComponent<SpriteImage>() || n.GetComponent<RawImage>() || n.GetComponent<Label>() ||
           n.GetComponent<Button>() || n.GetComponent<Toggle>() || n.GetComponent<Slider>();
}

class ShippedGeometry : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedGeometry, EveryWidgetHasASizeAndLiesOnTheScreen) {
    TestHost host;
    host.ResizeScreen(1080, 1920);
    host.AddShippedScreens();
    host.Open(GetParam());
    // Counted so that the test cannot pass by finding nothing to check.
    int widgets = 0;
    // A std::function, because the lambda has to call itself for the children. It never asks
    // whether a node is active, which is how hidden panels get checked.
    std::function<void(const Node&)> visit = [&](const Node& n) {
        if (IsWidget(n) && CanvasOf(n)) {
            ++widgets;
            // The size must match ResizeScreen above, as the limits below are in the same pixels.
            const Rect r = *WorldRect(n, 1080, 1920);
            EXPECT_TRUE(r.width >= 1 && r.height >= 1) << n.Path() << " has no size";
            // Half a pixel of slack on each side absorbs float rounding, so a right edge at 1080.3
            // passes and one at 1081 fails.
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= 1080.5f && r.y + r.height <= 1920.5f)
                << n.Path() << " reaches outside the screen: " << r.x << ", " << r.y << ", " << r.width
                << " x " << r.height;
        }
        for (std::size_t i = 0; i < n.childCount(); ++i) visit(*n.GetChild(i));
    };
    for (const Node* root : host.scene->roots()) visit(*root);
    EXPECT_GT(widgets, 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedGeometry,
                         ::testing::Values("KivoMainMenu", "KivoScanMarker", "KivoScanTatoo",
                                           "KivoFotoKarakter", "KivoFotoFaceAR"));

}  // namespace
}  // namespace kivo::testing
