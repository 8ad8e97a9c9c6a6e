#pragma once
// One component's delayed calls and routines. The frame loop ticks it at fixed points of the
// frame; destroying the scheduler (with its component) ends everything it holds.

#include "Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pool::engine {

class Time;

/// Identifies one started routine, for stopRoutine.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

class Scheduler {
public:
    enum class Phase { FixedUpdate, Update, EndOfFrame };

    /// Reads the game time from `time` (none: time stands at 0).
    explicit Scheduler(const Time* time = nullptr) : time_(time) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// The time its waits and delayed calls follow; set when the component joins an object.
    void setTime(const Time* time) { time_ = time; }
    /// A counter that every new routine and delayed call moves on, so the frame loop knows when
    /// an idle scheduler may have work (none: nobody is told).
    void setWorkCounter(std::uint64_t* counter) { workCounter_ = counter; }

    /// Runs the routine at once up to its first wait; returns an empty id if it ended there.
    RoutineId start(Routine routine);
    /// Ends the routine (at the end of the tick when one is running).
    void stop(RoutineId id);
    /// Ends every routine, as stop() does.
    void stopAll();
    /// Routines started and not yet ended.
    std::size_t runningRoutines() const { return routines_.size(); }

    /// Calls fn after `seconds` of scaled game time, then every `repeatSeconds` if that is positive.
    /// The key names the call for cancel() and isPending().
    void invoke(std::string key, std::function<void()> fn, float seconds, float repeatSeconds = 0);
    /// Drops every pending call under that key.
    void cancel(const std::string& key);
    /// Drops every pending call.
    void cancelAll();
    /// Whether a call under that key is still to run.
    bool isPending(const std::string& key) const;
    /// Whether any call is still to run.
    bool anyPending() const { return !invokes_.empty(); }
    /// Nothing to do in this phase (most components hold no routine and no call).
    bool idleIn(Phase phase) const { return routines_.empty() && (phase != Phase::Update || invokes_.empty()); }

    /// Resumes the routines whose wait is over at this phase; runs due calls at the Update phase.
    void tick(Phase phase);

private:
    struct RunningRoutine {
        RoutineId id;
        Routine routine;
        bool stopped = false;  // destroyed after the tick: a routine may stop itself while it runs
    };
    struct PendingCall {
        std::string key;
        std::function<void()> fn;
        double due;
        float repeat;
        std::uint64_t order;
        bool cancelled = false;
    };

    bool advance(Routine::Handle h, Phase phase);
    bool ready(const WaitCondition& wait, Phase phase) const;
    void dropStopped();
    void runDueCalls();
    double now() const;
    int frame() const;

    void noteWork() {
        if (workCounter_) ++*workCounter_;
    }

    const Time* time_;
    std::uint64_t* workCounter_ = nullptr;
    std::vector<RunningRoutine> routines_;
    std::vector<PendingCall> invokes_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextOrder_ = 0;
    bool ticking_ = false;
};

}  // namespace pool::engine
