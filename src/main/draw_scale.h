// The drawing scale chosen from measured frame times: lowered to a floor while frames take longer than their
// budget and the drawing is at least half of it, raised again a step at a time while they leave room. Each
// window of frames is judged by its means (a software rasteriser draws a frame while the program makes the
// next and holds the program up only now and then, so a median would miss the drawing), and a move needs
// two windows in a row that ask for it, so a single slow window (a screen change, a busy moment of the
// machine) moves nothing. Only frames that drew what the scale applies to (a model on the screen) tell
// anything about it; a window with fewer of them than half is passed over. A drop that has not shortened
// the drawing by the second window after it (a screen whose cost is not in its pixels, or the laying of the
// scaled drawing over the frame costing as much as it saved) is taken back, and the scale then holds for a
// while before it is tried again.
#pragma once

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
    // The next scale after a window of these means.
    float Choose(double frame, double drawing);

    double budget_;
    float floor_;
    float scale_ = 1;
    int windows_ = 0;
    // This window's frames, those of them the scale mattered to and their sums.
    int frames_ = 0, mattered_ = 0;
    double sum_ = 0, drawSum_ = 0;
    // Windows in a row over the budget, and with room under it.
    int overBudget_ = 0, withRoom_ = 0;
    // The last drop, judged at the end of the second window after it: the scale before and its drawing's
    // mean.
    bool settling_ = false, judging_ = false;
    float before_ = 1;
    double drawBefore_ = 0;
    int holding_ = 0;
};

}  // namespace kivo
