/*
 * Runs one component's delayed calls and coroutines from tick(), which in the Update phase fires
 * due calls first, then resumes the routines whose wait is over. ready() judges a single wait
 * condition, while advance() follows a chain of awaited children down to the one really waiting.
 * While ticking_ is set, stopping and cancelling only mark entries; they are erased once the loop
 * over their list has finished.
 */
#include "Scheduler.h"

#include "Time.h"

#include <algorithm>

namespace pool::engine {

double Scheduler::now() const { return time_ ? time_->time() : 0.0; }
int Scheduler::frame() const { return time_ ? time_->frameCount() : 0; }

RoutineId Scheduler::start(Routine routine) {
    if (!routine.valid()) return {};
    // Must precede resume(): the first co_await reads this clock for its start frame and deadline.
    routine.handle().promise().time = time_;
    routine.handle().resume();
    if (routine.done()) return {};
    RoutineId id{nextId_++};
    routines_.push_back({id, std::move(routine)});
    noteWork();
    return id;
}

void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
    // Inside a tick, erasing would shift the indices tick() walks and could destroy the coroutine
    // that is running right now.
    if (!ticking_) dropStopped();
}

void Scheduler::stopAll() {
    for (auto& r : routines_) r.stopped = true;
    if (!ticking_) dropStopped();
}

void Scheduler::dropStopped() {
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.stopped || !r.routine.valid(); });
}

void Scheduler::invoke(std::string key, std::function<void()> fn, float seconds, float repeatSeconds) {
    invokes_.push_back({std::move(key), std::move(fn), now() + seconds, repeatSeconds, nextOrder_++});
    noteWork();
}

void Scheduler::cancel(const std::string& key) {
    for (auto& call : invokes_)
        if (call.key == key) call.cancelled = true;
    if (!ticking_) std::erase_if(invokes_, [](const PendingCall& c) { return c.cancelled; });
}

void Scheduler::cancelAll() {
    for (auto& call : invokes_) call.cancelled = true;
    if (!ticking_) invokes_.clear();
}

bool Scheduler::isPending(const std::string& key) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingCall& c) { return c.key == key && !c.cancelled; });
}

bool Scheduler::ready(const WaitCondition& wait, Phase phase) const {
    using Kind = WaitCondition::Kind;
    // A NextFrame awaited during frame 5 records 5, so it sleeps until frame() is 6; even
    // WaitForSeconds(0) sits out the current frame.
    bool laterFrame = frame() > wait.suspendedFrame;
    switch (wait.kind) {
        case Kind::None: return phase == Phase::Update;
        case Kind::Seconds: return phase == Phase::Update && laterFrame && now() >= wait.deadline;
        case Kind::NextFrame: return phase == Phase::Update && laterFrame;
        case Kind::Until: return phase == Phase::Update && laterFrame && wait.predicate();
        case Kind::EndOfFrame: return phase == Phase::EndOfFrame;
        case Kind::FixedUpdate: return phase == Phase::FixedUpdate;
        case Kind::Child: return false;
    }
    return false;
}

// Resumes h (or the deepest child it waits on) if its wait is over; true when h has ended.
bool Scheduler::advance(Routine::Handle h, Phase phase) {
    auto& promise = h.promise();
    if (promise.wait.kind == WaitCondition::Kind::Child) {
        if (!advance(promise.child, phase)) return false;
        // Both resets come before resume(): the parent may record a new wait there, and leaving
        // its co_await destroys the child this handle points to.
        promise.child = {};
        promise.wait = WaitCondition{};
        h.resume();  // the child ended: the parent goes on in the same phase
        return h.done();
    }
    if (!ready(promise.wait, phase)) return false;
    h.resume();
    return h.done();
}

void Scheduler::tick(Phase phase) {
    if (idleIn(phase)) return;
    ticking_ = true;
    if (phase == Phase::Update) runDueCalls();
    // Routines started during this tick join at the back and are not resumed until the next one.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped) continue;
        if (advance(routines_[i].routine.handle(), phase)) routines_[i].stopped = true;
    }
    ticking_ = false;
    dropStopped();
}

void Scheduler::runDueCalls() {
    double t = now();
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= t) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        const auto &x = invokes_[a], &y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    // Fixed before anything runs, so a zero-delay call added by one of these waits for the next
    // Update tick.
    std::vector<std::uint64_t> dueOrders;
    for (auto i : due) dueOrders.push_back(invokes_[i].order);
    // Calls may add or cancel calls, so look each one up again by its order number.
    for (auto order : dueOrders) {
        auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](const PendingCall& c) { return c.order == order; });
        if (it == invokes_.end() || it->cancelled) continue;
        // A copy, since fn may call invoke() and reallocate invokes_, which would leave the
        // iterator dangling.
        auto fn = it->fn;
        if (it->repeat > 0) {
            // Counts from the due time, not from now, and at most once per tick: due 1.0 with
            // repeat 0.5, reached at 2.2, runs once and becomes 1.5, so the next Update tick runs
            // it again.
            it->due += it->repeat;
        } else {
            it->cancelled = true;
        }
        fn();
    }
    std::erase_if(invokes_, [](const PendingCall& c) { return c.cancelled; });
}

}  // namespace pool::engine
