// TimedSequence: a routine that waits on game time.
//
//     host::TimedSequence Door::open() {
//         co_await host::wait(5);   // five seconds of game time
//         panel.setActive(true);
//     }
//     void Door::onFirstFrame() { start(open()); }
//
// A sequence does nothing until it is started with Component::start, which runs it at once up
// to its first wait. The engine resumes it on the main thread in the first frame, after every
// onFrame and before onLateFrame, at which the game time since the wait began has reached the
// wait. A wait of 0 or less resumes in the next frame. Nothing cancels a started sequence but
// the destruction of the object that started it; a sequence that was never started is simply
// dropped with its value.
#pragma once

#include <coroutine>
#include <utility>

namespace host {

class TimedSequence {
public:
    struct promise_type {
        float pendingWait = 0;  // seconds asked by the last co_await wait(...)

        TimedSequence get_return_object() {
            return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedSequence() = default;
    explicit TimedSequence(Handle h) : handle_(h) {}
    TimedSequence(TimedSequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedSequence& operator=(TimedSequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Gives the coroutine to the engine's scheduler, which owns it from then on.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const noexcept { h.promise().pendingWait = seconds; }
    void await_resume() const noexcept {}
};

// Suspends the running sequence for `seconds` of game time.
inline Wait wait(float seconds) { return Wait{seconds}; }

} // namespace host
