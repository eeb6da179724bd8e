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
// The most one choice lowers the scale, so that a wrong drop costs little.
constexpr float kLargestDrop = 0.8f;

double Median(std::vector<double>& values) {
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

DrawScaleChooser::DrawScaleChooser(double budgetSeconds, float floor)
    : budget_(budgetSeconds), floor_(std::clamp(floor, kStep, 1.f)) {}

float DrawScaleChooser::AddFrame(double seconds, double drawSeconds, bool scaleMattered) {
    if (scaleMattered) {
        frames_.push_back(seconds);
        drawing_.push_back(drawSeconds);
    }
    if (++count_ < kWindow) return scale_;
    const bool telling = 2 * frames_.size() >= std::size_t(kWindow);
    const double frame = telling ? Median(frames_) : 0, drawing = telling ? Median(drawing_) : 0;
    count_ = 0;
    frames_.clear();
    drawing_.clear();
    if (windows_++ == 0 || !telling) return scale_;
    scale_ = std::clamp(Choose(frame, drawing), floor_, 1.f);
    return scale_;
}

float DrawScaleChooser::Choose(double frame, double drawing) {
    if (higher_ && drawing > higher_->drawing * (judging_ ? 1 - kGain : 1)) {
        const float back = higher_->scale;
        higher_.reset();
        judging_ = false;
        overBudget_ = 0;
        holding_ = kHoldWindows;
        return back;
    }
    judging_ = false;
    if (holding_ > 0) {
        --holding_;
        return scale_;
    }
    // Frames long for another reason (waiting for the tracker) are not shortened by drawing fewer pixels.
    const bool over = frame > budget_ && drawing >= budget_ / 2 && scale_ > floor_;
    overBudget_ = over ? overBudget_ + 1 : 0;
    if (overBudget_ >= 2) {
        overBudget_ = 0;
        judging_ = true;
        higher_ = Higher{scale_, drawing};
        const float fits = scale_ * float(std::sqrt(budget_ * kAim / frame));
        return float(std::floor(std::max(fits, scale_ * kLargestDrop) / kStep + 1e-3)) * kStep;
    }
    if (!over && frame < budget_ * kRoom && scale_ < 1) {
        // Climbing back, the scale above is no longer one to compare with.
        higher_.reset();
        return float(std::round(scale_ / kStep) + 1) * kStep;
    }
    return scale_;
}

}  // namespace kivo
