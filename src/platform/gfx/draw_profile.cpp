// Timing the renderer's steps one by one.
#include "platform/gfx/draw_profile.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kivo {

void DrawProfile::Start() {
    glFinish();
    // Resetting the clock here leaves the time between two frames out of the first step.
    last_ = std::chrono::steady_clock::now();
}

void DrawProfile::Mark(const std::string& what, double pixels) {
    // GL calls may return before their work is done, so without this wait a step's cost would land
    // on a later one.
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    // A new name starts from zeros; a repeated one adds to its sums.
    Step& step = steps_[what];
    step.seconds += std::chrono::duration<double>(now - last_).count();
    step.pixels += pixels;
    ++step.count;
    last_ = now;
}

std::string DrawProfile::Report() const {
    // Also keeps the divisions by the frame count below from dividing by zero.
    if (frames_ <= 0) return "";
    std::vector<std::pair<std::string, Step>> sorted(steps_.begin(), steps_.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
    double total = 0;
    for (const auto& [what, step] : sorted) total += step.seconds;
    const double n = double(frames_);
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "drawing profile over %ld frames: %.2f ms a frame in finished steps\n",
                  frames_, total * 1000 / n);
    out += line;
    for (const auto& [what, step] : sorted) {
        // 0.5 s over 100 frames prints 5.00 ms, and 250 marks print 2.5 x.
        std::snprintf(line, sizeof line, "  %7.2f ms %6.2f Mpx %6.1f x  %s\n", step.seconds * 1000 / n,
                      step.pixels / 1e6 / n, double(step.count) / n, what.c_str());
        out += line;
    }
    return out;
}

}  // namespace kivo
