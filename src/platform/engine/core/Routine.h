#pragma once
// Resumable routines on C++20 coroutines. A routine is a member function returning Routine that
// waits with co_await WaitForSeconds(2.0f), NextFrame{}, WaitForEndOfFrame{}, WaitForFixedUpdate{},
// WaitUntil(predicate), or another Routine (which then runs as its child until it ends).
// The component that starts a routine owns it; the routine dies with the component.

#include <coroutine>
#include <functional>
#include <utility>

namespace pool::engine {

class Time;

/// When a suspended routine may go on.
struct WaitCondition {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, FixedUpdate, Until, Child };
    Kind kind = Kind::None;
    double deadline = 0;        // Seconds: scaled game time at which to resume
    int suspendedFrame = 0;     // resumes no earlier than the next frame
    std::function<bool()> predicate;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitCondition wait;
        const Time* time = nullptr;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    /// Awaiting a routine runs it at once as a child of the awaiting one, which goes on when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

/// Base of the simple awaitables: records the wait condition in the routine's promise.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

/// Waits for the given number of seconds of scaled game time; a time scale of 0 pauses it.
struct [[nodiscard]] WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    void await_suspend(Routine::Handle h) const;
    float seconds;
};

/// Resumes after the next frame's update.
struct [[nodiscard]] NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};

/// Resumes at the end of this frame, after drawing.
struct [[nodiscard]] WaitForEndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};

/// Resumes after the next fixed step's fixedUpdate.
struct [[nodiscard]] WaitForFixedUpdate : WaitBase {
    void await_suspend(Routine::Handle h) const;
};

/// Resumes after update in the first frame where the predicate holds (checked from the next frame on).
struct [[nodiscard]] WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    void await_suspend(Routine::Handle h);
    std::function<bool()> predicate;
};

}  // namespace pool::engine
