// The One-Euro filter: a low-pass filter whose cut-off rises with speed, so a still value holds still and
// a moving one does not lag (Casiez, Roussel and Vogel, CHI 2012).
#pragma once

namespace kivo::vision {

struct OneEuroSettings {
    double minCutoffHz = 1.0;  // cut-off when still: lower holds steadier
    double beta = 0.05;        // how fast the cut-off rises with speed (per unit of the value per second)
    double derivativeCutoffHz = 1.0;
};

class OneEuroFilter {
  public:
    explicit OneEuroFilter(OneEuroSettings settings = {}) : settings_(settings) {}
    // The filtered value of x, dt seconds after the previous sample; the first sample passes unchanged.
    double Filter(double x, double dtSeconds);
    // Forgets the history: the next sample passes unchanged.
    void Reset() { started_ = false; }

  private:
    OneEuroSettings settings_;
    bool started_ = false;
    double value_ = 0;
    double speed_ = 0;
};

}  // namespace kivo::vision
