#include "main/draw_scale.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// Over the budget the scale drops at once to the floor: laying the scaled meshes over the frame costs the
// same at every scale, so a small drop saves little, and a step at a time would take a window each. It
// climbs back a step at a time only below this share of the budget, so a step up cannot put the frame over
// again.
constexpr double kRoom = 0.7;

}  // namespace

DrawScaleChooser::DrawScaleChooser(double budgetSeconds, float floor)
    : budget_(budgetSeconds), floor_(std::clamp(floor, kStep, 1.f)) {}

float DrawScaleChooser::AddFrame(double seconds, double drawSeconds, bool scaleMattered) {
    if (scaleMattered) {
        ++mattered_;
        sum_ += seconds;
        drawSum_ += drawSeconds;
    }
    if (++frames_ < kWindow) return scale_;
    const bool telling = 2 * mattered_ >= kWindow;
    const double frame = telling ? sum_ / mattered_ : 0, drawing = telling ? drawSum_ / mattered_ : 0;
    frames_ = mattered_ = 0;
    sum_ = drawSum_ = 0;
    if (windows_++ == 0 || !telling) return scale_;
    scale_ = std::clamp(Choose(frame, drawing), floor_, 1.f);
    return scale_;
}

float DrawScaleChooser::Choose(double frame, double drawing) {
    // The second window after a drop judges it (the first pays for making the scaled frame and the
    // rasteriser's first drawing into it): one that did not shorten the drawing is taken back.
    if (settling_) {
        settling_ = false;
        return scale_;
    }
    if (judging_) {
        judging_ = false;
        if (drawing > drawBefore_ * (1 - kGain)) {
            overBudget_ = withRoom_ = 0;
            holding_ = kHoldWindows;
            return before_;
        }
    }
    if (holding_ > 0) {
        --holding_;
        return scale_;
    }
    // Frames long for another reason (waiting for the tracker) are not shortened by drawing fewer pixels.
    const bool over = frame > budget_ && drawing >= budget_ / 2 && scale_ > floor_;
    const bool room = frame < budget_ * kRoom && scale_ < 1;
    overBudget_ = over ? overBudget_ + 1 : 0;
    withRoom_ = room ? withRoom_ + 1 : 0;
    if (overBudget_ >= 2) {
        overBudget_ = 0;
        judging_ = settling_ = true;
        before_ = scale_;
        drawBefore_ = drawing;
        return floor_;
    }
    if (withRoom_ >= 2) {
        withRoom_ = 0;
        return float(std::round(scale_ / kStep) + 1) * kStep;
    }
    return scale_;
}

}  // namespace kivo
