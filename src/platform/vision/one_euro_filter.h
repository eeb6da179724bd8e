// The One-Euro filter: a low-pass filter whose cut-off rises with the speed of the signal, so a still value
// stops jittering while a moving one does not lag.
#pragma once

#include <cmath>

namespace kivo::vision {

class OneEuroFilter {
  public:
    // `minCutoff` in hertz for a still signal; `beta` raises it per unit of speed (units per second).
    OneEuroFilter(double minCutoff = 1.0, double beta = 0.02, double derivativeCutoff = 1.0)
        : minCutoff_(minCutoff), beta_(beta), derivativeCutoff_(derivativeCutoff) {}

    double Filter(double value, double seconds) {
        // The first value, or a clock that did not move on: take the value as it is.
        if (!started_ || seconds <= last_) {
            last_ = seconds;
            value_ = value;
            derivative_ = 0;
            started_ = true;
            return value;
        }
        const double dt = seconds - last_;
        last_ = seconds;
        const double rawDerivative = (value - value_) / dt;
        derivative_ += Alpha(derivativeCutoff_, dt) * (rawDerivative - derivative_);
        const double cutoff = minCutoff_ + beta_ * std::fabs(derivative_);
        value_ += Alpha(cutoff, dt) * (value - value_);
        return value_;
    }
    void Reset() { started_ = false; }

  private:
    static double Alpha(double cutoff, double dt) {
        const double tau = 1.0 / (2 * 3.14159265358979323846 * cutoff);
        return 1.0 / (1.0 + tau / dt);
    }
    double minCutoff_, beta_, derivativeCutoff_;
    bool started_ = false;
    double last_ = 0, value_ = 0, derivative_ = 0;
};

}  // namespace kivo::vision
