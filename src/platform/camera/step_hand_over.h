// Camera steps handed from the frame loop to a tracker's worker thread: the frame loop asks for a step of
// so many seconds, the worker runs it, and the frame loop waits for it or looks whether it is done. Both
// trackers step their camera this way when they step on their worker.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace kivo::vision {

class StepHandOver {
  public:
    // On the worker: runs each asked step with its seconds, until Stop.
    void Serve(const std::function<void(double)>& step);
    // Makes Serve return after the step it is running; Reset makes the hand-over ready to serve again.
    void Stop();
    void Reset();

    // On the frame loop.
    void Ask(double dtSeconds);
    // Until the step asked last is done.
    void Wait();
    bool Finished();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false, stop_ = false;
    double askedSeconds_ = 0;  // the program time the asked step advances the camera
};

}  // namespace kivo::vision
