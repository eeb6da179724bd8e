// The camera layers' drawing scale chosen from measured frame times: lowered while frames take longer than
// their budget, raised again while they leave room, never below a floor.
#pragma once

namespace kivo {

class DrawScaleChooser {
  public:
    // Frames of `budgetSeconds`, the scale kept in [floor, 1], starting at 1.
    DrawScaleChooser(double budgetSeconds, float floor);

    // One frame took `seconds`; returns the scale for the frames after it.
    float AddFrame(double seconds);
    float scale() const { return scale_; }

    // The frames averaged before each choice (the first window, the start-up's, is not judged).
    static constexpr int kWindow = 10;
    // A scale moves in these steps, so that the scaled frame is not made anew on every choice.
    static constexpr float kStep = 0.05f;

  private:
    double budget_;
    float floor_;
    float scale_ = 1;
    int frames_ = 0;
    int windows_ = 0;
    double sum_ = 0;
};

}  // namespace kivo
