// The menu's movement: the transition panel's fade and the idle bob about the laid-out place.
#include "host/ui/idle_motion.h"

#include <gtest/gtest.h>

#include "host/node.h"
#include "host/ui/rect_transform.h"
#include "host/ui/sprite_image.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

constexpr const char* kScreen =
    R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Curtain", "active": false, "components": [{"type": "RectTransform"},
     {"type": "SpriteImage", "color": [1, 1, 1, 0.8]}, {"type": "CurtainFade", "seconds": 1.2}]},
  {"name": "Figure", "components": [{"type": "RectTransform", "anchoredPosition": [100, 200]},
     {"type": "IdleMotion", "bob": 10, "sway": 0, "period": 2, "phase": 0}]}]}]})";

// Shown, the curtain is clear, full (its own alpha) at the midpoint where the panels are switched under it,
// and clear again by the time it is hidden; shown again, it starts over.
TEST(CurtainFade, RisesToFullAtTheMidpointAndFallsByTheEnd) {
    TestHost host;
    host.dt = 0.05f;
    host.AddScreen("S", kScreen);
    host.Open("S");
    Node* curtain = host.At("Canvas/Curtain");
    auto* image = curtain->GetComponent<SpriteImage>();
    for (int round = 0; round < 2; ++round) {
        curtain->SetActive(true);
        EXPECT_NEAR(image->color.a, 0, 1e-3) << "round " << round << ": clear when shown";
        float peak = 0, previous = 0;
        bool rising = true;
        for (int frame = 1; frame <= 24; ++frame) {  // 1.2 s
            host.Step();
            peak = std::max(peak, image->color.a);
            if (frame == 12) {
                EXPECT_NEAR(image->color.a, 0.8f, 1e-3) << "full at 0.6 s";
            }
            if (frame <= 12) rising = rising && image->color.a >= previous;
            previous = image->color.a;
        }
        EXPECT_TRUE(rising);
        EXPECT_NEAR(peak, 0.8f, 1e-3);
        EXPECT_NEAR(image->color.a, 0, 1e-3) << "clear again at 1.2 s";
        curtain->SetActive(false);
    }
}

TEST(IdleMotion, BobsAboutTheLaidOutPlace) {
    TestHost host;
    host.dt = 0.1f;
    host.AddScreen("S", kScreen);
    host.Open("S");
    auto* rect = host.Get<RectTransform>("Canvas/Figure");
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 20; ++frame) {  // one period
        host.Step();
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100);
        low = std::min(low, rect->anchoredPosition().y), high = std::max(high, rect->anchoredPosition().y);
    }
    EXPECT_NEAR(low, 190, 0.5);
    EXPECT_NEAR(high, 210, 0.5);
}

}  // namespace
}  // namespace kivo::testing
