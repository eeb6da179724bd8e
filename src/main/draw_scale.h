// The drawing scale chosen from measured frame times: lowered while frames take longer than their budget
// and the drawing is at least half of it, raised again while they leave room, never below a floor. A drop
// that does not shorten the drawing (a screen whose cost is not in its pixels, or the laying of the scaled
// drawing over the frame costing as much as it saved) is taken back, and the scale then holds for a while
// before it is tried again.
#pragma once

namespace kivo {

class DrawScaleChooser {
  public:
    // Frames of `budgetSeconds`, the scale kept in [floor, 1], starting at 1.
    DrawScaleChooser(double budgetSeconds, float floor);

    // One frame took `seconds`, `drawSeconds` of them drawing; returns the scale for the frames after it.
    float AddFrame(double seconds, double drawSeconds);
    float scale() const { return scale_; }

    // The frames averaged before each choice (the first window, the start-up's, is not judged).
    static constexpr int kWindow = 10;
    // A scale moves in these steps, so that the scaled frame is not made anew on every choice.
    static constexpr float kStep = 0.05f;
    // A drop must shorten the drawing by this share to stay; the windows the scale holds after one did not.
    static constexpr double kGain = 0.1;
    static constexpr int kHoldWindows = 30;

  private:
    double budget_;
    float floor_;
    float scale_ = 1;
    int frames_ = 0;
    int windows_ = 0;
    double sum_ = 0, drawSum_ = 0;
    // The last drop, judged at the end of the window after it: the scale and the drawing's average before.
    bool judging_ = false;
    float before_ = 1;
    double drawBefore_ = 0;
    int holding_ = 0;
};

}  // namespace kivo
