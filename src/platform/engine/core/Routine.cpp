#include "Routine.h"

#include "Log.h"
#include "Time.h"

#include <exception>

namespace pool::engine {

namespace {
// A wait that begins between frames counts as begun in the frame before the next one, so that
// NextFrame started before the first frame resumes in the first frame.
int currentFrame(Routine::Handle h) {
    const Time* time = h.promise().time;
    if (!time) return 0;
    return time->inFrame() ? time->frameCount() : time->frameCount() - 1;
}
double currentTime(Routine::Handle h) { return h.promise().time ? h.promise().time->time() : 0.0; }

void setWait(Routine::Handle h, WaitCondition::Kind kind) {
    auto& wait = h.promise().wait;
    wait = WaitCondition{};
    wait.kind = kind;
    wait.suspendedFrame = currentFrame(h);
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // A throwing routine is a bug in the game code: say so and end that routine only.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("a routine ended with an exception: {}", e.what());
    } catch (...) {
        log::error("a routine ended with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    Handle c = child.handle();
    c.promise().time = parent.promise().time;
    c.resume();
    if (c.done()) return false;  // the child never waited: the parent goes straight on
    setWait(parent, WaitCondition::Kind::Child);
    parent.promise().child = c;
    return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    setWait(h, WaitCondition::Kind::Seconds);
    h.promise().wait.deadline = currentTime(h) + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const { setWait(h, WaitCondition::Kind::NextFrame); }

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { setWait(h, WaitCondition::Kind::EndOfFrame); }

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const { setWait(h, WaitCondition::Kind::FixedUpdate); }

void WaitUntil::await_suspend(Routine::Handle h) {
    setWait(h, WaitCondition::Kind::Until);
    h.promise().wait.predicate = std::move(predicate);
}

}  // namespace pool::engine
