// The One-Euro filter.
#include "platform/smoothing/one_euro_filter.h"

#include <cmath>
#include <numbers>

namespace kivo::vision {

namespace {

// Low-passes the speed first, then lets that speed set the value's own cut-off; Alpha turns a
// cut-off and a time step into a blend weight.
double Alpha(double cutoffHz, double dt) {
    const double tau = 1.0 / (2 * std::numbers::pi * cutoffHz);
    return 1.0 / (1.0 + tau / dt);
}

}  // namespace

double OneEuroFilter::Filter(double x, double dt) {
    if (!started_) {
        started_ = true;
        value_ = x;
        speed_ = 0;
        return x;
    }
    // Written negated so a NaN step is caught too, before dt divides anything.
    if (!(dt > 0)) return value_;
    const double speed = (x - value_) / dt;
    speed_ += Alpha(settings_.derivativeCutoffHz, dt) * (speed - speed_);
    const double cutoff = settings_.minCutoffHz + settings_.beta * std::fabs(speed_);
    value_ += Alpha(cutoff, dt) * (x - value_);
    return value_;
}

}  // namespace kivo::vision
