#pragma once
// The engine: owns the clock, time, scenes, systems, the main-thread queue and the random source,
// and runs the frame loop:
//   1. input  2. main-thread queue  3. fixed steps (fixedUpdate, physics)  4. update, routines and
//   delayed calls, lateUpdate  5. animation, drawing  6. end-of-frame routines, destructions, scene loads

#include "Clock.h"
#include "EngineSystem.h"
#include "MainThreadQueue.h"
#include "Random.h"
#include "SceneManager.h"
#include "Time.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pool::engine {

class Engine {
public:
    /// A virtual clock unless told otherwise, so tests never depend on the wall clock.
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    SceneManager& scenes() { return *scenes_; }
    const SceneManager& scenes() const { return *scenes_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Random& random() { return random_; }

    /// Adds a system; systems run in the order they were added.
    template <typename T, typename... Args>
    T& addSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    /// The system of that type, or null.
    template <typename T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        return nullptr;
    }

    /// One whole frame.
    void runFrame();
    /// Frames until quit() or maxFrames (negative: no limit); returns the frames run.
    int run(int maxFrames = -1);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Tells every component that the application lost (true) or regained (false) the focus.
    void setApplicationPaused(bool paused);

    /// A new id for a scene object, never handed out before in this engine.
    std::uint64_t nextObjectId() { return nextObjectId_++; }
    /// Called whenever an object or component is added, removed, (de)activated, enabled, woken,
    /// destroyed or moved, so the cached component lists are rebuilt.
    void componentListsChanged() { ++componentListsVersion_; }
    /// Changes with every componentListsChanged call.
    std::uint64_t componentListsVersion() const { return componentListsVersion_; }
    /// Moved on by every component's scheduler when it takes a routine or a delayed call.
    std::uint64_t* schedulerWorkCounter() { return &schedulerWork_; }

private:
    /// The active components whose class has a step of its own, in the frame's order: the same
    /// list until the active list changes or a component turns out to leave that step to the
    /// default (then it is dropped, since its class never steps).
    struct SteppingList {
        SceneManager::ComponentList source;  // the active list it was filtered from
        SceneManager::ComponentList list;
        bool stale = true;
    };

    /// The places in the awake list of the components whose scheduler held work when it was
    /// built; built again when the list changes or any scheduler takes new work.
    struct BusyList {
        SceneManager::ComponentList source;
        std::uint64_t work = 0;
        std::vector<std::size_t> at;
    };

    void startPendingComponents();
    const BusyList& busySchedulers();
    SceneManager::ComponentList stepping(SteppingList& cache, std::uint8_t idleBit);
    void runStep(SteppingList& cache, std::uint8_t idleBit, void (Component::*step)());
    void runFixedSteps();
    void tickSchedulers(Scheduler::Phase phase);
    bool stillActive(const Component& c, std::uint64_t version) const;

    std::unique_ptr<Clock> clock_;
    Time time_;
    MainThreadQueue mainThread_;
    Random random_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // outlive the scenes (colliders unregister)
    std::unique_ptr<SceneManager> scenes_;
    double lastClockTime_ = 0;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t componentListsVersion_ = 1;
    std::uint64_t allStartedAt_ = 0;  // the list version at which every active component had started
    SteppingList fixedUpdating_, updating_, lateUpdating_;
    std::uint64_t schedulerWork_ = 1;
    BusyList busy_;
    bool quitRequested_ = false;
};

}  // namespace pool::engine
