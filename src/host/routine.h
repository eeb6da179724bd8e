// Timed step sequences as C++20 coroutines. A routine owns its frame, is move-only and destroys the frame
// when it ends or is dropped. Inside one, `co_await WaitForSeconds{0.6}`, `co_await WaitForFrame{}` or
// `co_await WaitForEndOfFrame{}` hand control back to the frame loop until the wait is over.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace kivo {

// Resumes on the first frame whose time is at or after the wait's start plus `seconds`, never in the
// frame that started the wait.
struct WaitForSeconds {
    double seconds;
};
// Resumes in the next frame's routine step.
struct WaitForFrame {};
// Resumes after the current frame has been drawn.
struct WaitForEndOfFrame {};

enum class WaitKind { None, Seconds, Frame, EndOfFrame };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = WaitKind::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForFrame) {
            wait = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitForEndOfFrame) {
            wait = WaitKind::EndOfFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Runs the next step up to its next wait; a failure inside the step is rethrown here.
    void Resume();
    WaitKind wait() const { return h_ ? h_.promise().wait : WaitKind::None; }
    double waitSeconds() const { return h_ ? h_.promise().seconds : 0; }

  private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

inline void Routine::Resume() {
    h_.promise().wait = WaitKind::None;
    h_.resume();
    if (auto e = std::exchange(h_.promise().error, nullptr)) std::rethrow_exception(e);
}

}  // namespace kivo
