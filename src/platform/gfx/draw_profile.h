// Where a frame's drawing time goes, for finding the costly draws on a slow rasteriser: every step the
// renderer marks is finished (glFinish) and timed on its own, summed by what it drew. A profiled frame is
// slower than a real one (the rasteriser's threads wait between steps), so its figures say which steps
// cost, not what a frame costs.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace kivo {

class DrawProfile {
  public:
    // Finishes what was asked before, so that the first mark times only its own step.
    void Start();
    // Finishes the step drawn since the last mark and adds its time to `what`, with the pixels it covers.
    void Mark(const std::string& what, double pixels);
    void EndFrame() { ++frames_; }

    // One line a step, costliest first: milliseconds and megapixels a frame, and the times it was drawn.
    std::string Report() const;

  private:
    struct Step {
        double seconds = 0, pixels = 0;
        long count = 0;
    };
    std::map<std::string, Step> steps_;
    std::chrono::steady_clock::time_point last_;
    long frames_ = 0;
};

}  // namespace kivo
