#include "main/draw_scale.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// Over the budget the scale drops at once to what should fit (the drawn pixels go with its square), aiming
// a little under the budget; it climbs back a step at a time only below this share of the budget, so a
// step up cannot put the frame over again.
constexpr double kAim = 0.9;
constexpr double kRoom = 0.7;
// The most one choice lowers the scale, so that a single slow window (a screen change) costs little.
constexpr float kLargestDrop = 0.8f;

}  // namespace

DrawScaleChooser::DrawScaleChooser(double budgetSeconds, float floor)
    : budget_(budgetSeconds), floor_(std::clamp(floor, kStep, 1.f)) {}

float DrawScaleChooser::AddFrame(double seconds, double drawSeconds) {
    sum_ += seconds;
    drawSum_ += drawSeconds;
    if (++frames_ < kWindow) return scale_;
    const double average = sum_ / frames_, drawing = drawSum_ / frames_;
    frames_ = 0;
    sum_ = drawSum_ = 0;
    if (windows_++ == 0) return scale_;
    if (judging_) {
        judging_ = false;
        if (drawing > drawBefore_ * (1 - kGain)) {
            scale_ = before_;
            holding_ = kHoldWindows;
            return scale_;
        }
    }
    if (holding_ > 0) {
        --holding_;
        return scale_;
    }
    float next = scale_;
    // Frames long for another reason (waiting for the tracker) are not shortened by drawing fewer pixels.
    if (average > budget_ && drawing >= budget_ / 2 && scale_ > floor_) {
        judging_ = true;
        before_ = scale_;
        drawBefore_ = drawing;
        const float fits = scale_ * float(std::sqrt(budget_ * kAim / average));
        next = float(std::floor(std::max(fits, scale_ * kLargestDrop) / kStep + 1e-3)) * kStep;
    } else if (average < budget_ * kRoom) {
        next = float(std::round(scale_ / kStep) + 1) * kStep;
    }
    scale_ = std::clamp(next, floor_, 1.f);
    return scale_;
}

}  // namespace kivo
