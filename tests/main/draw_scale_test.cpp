// The camera layers' scale chosen from frame times: it drops to what fits the budget, no lower than the
// floor, climbs back a step at a time only with room to spare, and holds in between.
#include "main/draw_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

constexpr double kBudget = 1.0 / 30;

// The scale after each window of frames of the given lengths (in budgets), the start-up's window first.
std::vector<float> ScalesAfter(const std::vector<double>& windows) {
    DrawScaleChooser chooser(kBudget, 0.5f);
    std::vector<float> scales;
    for (double budgets : windows) {
        for (int i = 0; i < DrawScaleChooser::kWindow; ++i) chooser.AddFrame(budgets * kBudget);
        scales.push_back(chooser.scale());
    }
    return scales;
}

TEST(DrawScaleChooser, FollowsTheFrameTimes) {
    struct Case {
        const char* what;
        std::vector<double> windows;
        std::vector<float> scales;
    };
    const std::vector<Case> cases = {
        {"the start-up's slow frames are not judged", {5, 0.8}, {1, 1}},
        {"a little over the budget drops to what fits", {1, 1.1}, {1, 0.9f}},
        {"far over drops a fifth at a time, down to the floor", {1, 4, 4, 4, 4}, {1, 0.8f, 0.6f, 0.5f, 0.5f}},
        {"within the budget it holds", {1, 1.2, 0.85, 0.85}, {1, 0.85f, 0.85f, 0.85f}},
        {"with room it climbs a step a window, up to 1",
         {1, 1.3, 0.5, 0.5, 0.5, 0.5},
         {1, 0.8f, 0.85f, 0.9f, 0.95f, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = ScalesAfter(c.windows);
        ASSERT_EQ(got.size(), c.scales.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.scales[i], 1e-4f) << c.what << " " << i;
    }
}

TEST(DrawScaleChooser, ChoosesOnlyAtTheEndOfAWindow) {
    DrawScaleChooser chooser(kBudget, 0.5f);
    for (int i = 0; i < DrawScaleChooser::kWindow; ++i) chooser.AddFrame(kBudget);
    for (int i = 0; i < DrawScaleChooser::kWindow - 1; ++i) EXPECT_EQ(chooser.AddFrame(3 * kBudget), 1) << i;
    EXPECT_LT(chooser.AddFrame(3 * kBudget), 1);
}

}  // namespace
}  // namespace kivo
