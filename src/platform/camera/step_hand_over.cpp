/*
 * One mutex guards a single request slot: Ask fills it, Serve runs the step and only then empties
 * it, and Wait and Finished take the empty slot to mean that the step is done.
 */
#include "platform/camera/step_hand_over.h"

namespace kivo::vision {

void StepHandOver::Serve(const std::function<void(double)>& step) {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return asked_ || stop_; });
        if (stop_) return;
        const double dtSeconds = askedSeconds_;
        // The lock is let go while the step runs, so Finished and Stop need not block for its
        // whole length.
        lock.unlock();
        step(dtSeconds);
        lock.lock();
        asked_ = false;
        changed_.notify_all();
    }
}

void StepHandOver::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
}

void StepHandOver::Reset() {
    std::lock_guard lock(mutex_);
    asked_ = stop_ = false;
}

void StepHandOver::Ask(double dtSeconds) {
    {
        std::lock_guard lock(mutex_);
        asked_ = true;
        askedSeconds_ = dtSeconds;
    }
    changed_.notify_all();
}

void StepHandOver::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !asked_; });
}

bool StepHandOver::Finished() {
    std::lock_guard lock(mutex_);
    return !asked_;
}

}  // namespace kivo::vision
