// The drawing scale chosen from frame times: it drops to the floor after two windows over the budget, takes
// back a drop that has not shortened the drawing by the second window after it, leaves alone frames long
// for other reasons, frames the scale does not apply to and a single slow window, climbs back a step after
// two windows with room to spare, and holds in between.
#include "main/draw_scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kivo {
namespace {

constexpr double kBudget = 1.0 / 30;

// The scale after each window of frames (the start-up's window first), each frame costing `cost(scale,
// window, frame)` budgets, of which `drawn` is drawing; the scale matters to the frames of windows from
// `matteringFrom` on.
std::vector<float> ScalesAfter(const std::function<double(float, int, int)>& cost, int windows, double drawn,
                               int matteringFrom) {
    DrawScaleChooser chooser(kBudget, 0.5f);
    std::vector<float> scales;
    for (int w = 0; w < windows; ++w) {
        for (int i = 0; i < DrawScaleChooser::kWindow; ++i) {
            const double frame = cost(chooser.scale(), w, i) * kBudget;
            chooser.AddFrame(frame, frame * drawn, w >= matteringFrom);
        }
        scales.push_back(chooser.scale());
    }
    return scales;
}

TEST(DrawScaleChooser, FollowsTheFrameTimes) {
    struct Case {
        const char* what;
        std::function<double(float, int, int)> cost;
        std::vector<float> scales;
        double drawn = 1;
        int matteringFrom = 0;
    };
    const std::vector<Case> cases = {
        {"the start-up's slow frames are not judged",
         [](float, int w, int) { return w == 0 ? 5 : 0.8; },
         {1, 1}},
        {"frames of pixels, twice the budget, drop to the floor and climb back while there is room",
         [](float s, int, int) { return 2.0 * s * s; },
         {1, 1, 0.5f, 0.5f, 0.5f, 0.55f, 0.55f, 0.6f, 0.6f, 0.6f}},
        {"far over the budget the scale stays at the floor",
         [](float s, int, int) { return 8.0 * s * s; },
         {1, 1, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"a drop that does not shorten the frames is taken back, and the scale holds",
         [](float, int, int) { return 2.0; },
         {1, 1, 0.5f, 0.5f, 1, 1, 1}},
        {"one slow window does not drop the scale",
         [](float, int w, int) { return w == 2 ? 3 : 0.8; },
         {1, 1, 1, 1, 1}},
        {"frames long with little drawing keep the scale",
         [](float, int, int) { return 2.0; },
         {1, 1, 1, 1},
         0.2},
        {"windows of frames without anything the scale applies to are passed over",
         [](float s, int, int) { return 2.0 * s * s; },
         {1, 1, 1, 1, 0.5f, 0.5f},
         1,
         3},
        {"with room two windows in a row it climbs a step, up to 1",
         [](float, int w, int) { return w < 3 ? 1.3 : 0.3; },
         {1,     1,     0.5f, 0.5f, 0.5f,  0.55f, 0.55f, 0.6f, 0.6f,  0.65f, 0.65f, 0.7f, 0.7f,
          0.75f, 0.75f, 0.8f, 0.8f, 0.85f, 0.85f, 0.9f,  0.9f, 0.95f, 0.95f, 1,     1}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = ScalesAfter(c.cost, int(c.scales.size()), c.drawn, c.matteringFrom);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.scales[i], 1e-4f) << c.what << ", window " << i;
    }
}

TEST(DrawScaleChooser, ChoosesOnlyAtTheEndOfAWindow) {
    DrawScaleChooser chooser(kBudget, 0.5f);
    for (int i = 0; i < DrawScaleChooser::kWindow; ++i) chooser.AddFrame(kBudget, kBudget);
    for (int i = 0; i < 2 * DrawScaleChooser::kWindow - 1; ++i)
        EXPECT_EQ(chooser.AddFrame(3 * kBudget, 3 * kBudget), 1) << i;
    EXPECT_LT(chooser.AddFrame(3 * kBudget, 3 * kBudget), 1);
}

}  // namespace
}  // namespace kivo
