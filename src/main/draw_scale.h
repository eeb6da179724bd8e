// The drawing scale chosen from measured frame times: lowered while frames take longer than their budget
// and the drawing is at least half of it, raised again while they leave room, never below a floor. Each
// window of frames is judged by its medians, so a single slow frame (a screen change, a busy moment of the
// machine) moves nothing, and a drop needs two windows over the budget in a row. Only frames that drew
// what the scale applies to (a model on the screen) tell anything about it; a window with fewer of them
// than half is passed over. A drop that does not
// shorten the drawing (a screen whose cost is not in its pixels, or the laying of the scaled drawing over
// the frame costing as much as it saved) is taken back, and so is a lower scale whose drawing later takes as
// long as the higher scale's did; the scale then holds for a while before it is tried again.
#pragma once

#include <optional>
#include <vector>

namespace kivo {

class DrawScaleChooser {
  public:
    // Frames of `budgetSeconds`, the scale kept in [floor, 1], starting at 1.
    DrawScaleChooser(double budgetSeconds, float floor);

    // One frame took `seconds`, `drawSeconds` of them drawing; `scaleMattered`: it drew something the scale
    // applies to. Returns the scale for the frames after it.
    float AddFrame(double seconds, double drawSeconds, bool scaleMattered = true);
    float scale() const { return scale_; }

    // The frames judged together (the first window, the start-up's, is not judged).
    static constexpr int kWindow = 10;
    // A scale moves in these steps, so that the scaled frame is not made anew on every choice.
    static constexpr float kStep = 0.05f;
    // A drop must shorten the drawing by this share to stay; the windows the scale holds after one did not.
    static constexpr double kGain = 0.1;
    static constexpr int kHoldWindows = 30;

  private:
    // The next scale after a window of these medians.
    float Choose(double frame, double drawing);

    double budget_;
    float floor_;
    float scale_ = 1;
    int windows_ = 0;
    int count_ = 0;                         // frames of this window
    std::vector<double> frames_, drawing_;  // of those the scale mattered to
    int overBudget_ = 0;                    // windows over the budget in a row
    // While the scale is one a drop chose: the scale before it and the median of its drawing; whether the
    // drop is judged at the end of this window (with kGain) or later (it must not get slower).
    struct Higher {
        float scale;
        double drawing;
    };
    std::optional<Higher> higher_;
    bool judging_ = false;
    int holding_ = 0;
};

}  // namespace kivo
