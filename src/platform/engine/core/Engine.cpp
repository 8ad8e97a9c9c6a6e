#include "Engine.h"

#include "Component.h"

namespace pool::engine {

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), scenes_(std::make_unique<SceneManager>(*this)) {
    lastClockTime_ = clock_->now();
}

Engine::~Engine() {
    // Components go first: they may still talk to systems while they are destroyed.
    scenes_->unloadAll();
    scenes_.reset();
}

// The frame's component lists are taken before the calls and held, so a rebuild meanwhile frees
// nothing; each component is checked again just before its call, since one turned off,
// deactivated or destroyed earlier in the frame gets no more.

// After a whole pass with no change of the lists, every active component has started, and stays
// so until the next change: the pass is skipped until then.
void Engine::startPendingComponents() {
    const std::uint64_t version = componentListsVersion_;
    if (allStartedAt_ == version) return;
    const auto components = scenes_->sharedActiveComponents();
    for (Component* c : *components) {
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    if (componentListsVersion_ == version) allStartedAt_ = version;
}

const Engine::BusyList& Engine::busySchedulers() {
    auto awake = scenes_->sharedAwakeComponents();
    if (busy_.source == awake && busy_.work == schedulerWork_) return busy_;
    busy_.at.clear();
    for (std::size_t i = 0; i < awake->size(); ++i)
        if (!(*awake)[i]->scheduler_.idleIn(Scheduler::Phase::Update)) busy_.at.push_back(i);  // the widest phase
    busy_.source = std::move(awake);
    busy_.work = schedulerWork_;
    return busy_;
}

// Most schedulers hold nothing, so only the busy ones are visited, in the awake list's order. When
// a tick gives some scheduler new work, the rest of the list is walked whole, as the work may
// belong to a component further on that is due in this very phase.
void Engine::tickSchedulers(Scheduler::Phase phase) {
    const auto tickIfDue = [phase](Component& c) {
        if (!c.destroyed_ && !c.scheduler_.idleIn(phase)) c.scheduler_.tick(phase);
    };
    const BusyList& busy = busySchedulers();
    const auto components = busy.source;
    const std::uint64_t work = schedulerWork_;
    const std::vector<std::size_t> at = busy.at;
    for (std::size_t i : at) {
        tickIfDue(*(*components)[i]);
        if (schedulerWork_ == work) continue;
        for (++i; i < components->size(); ++i) tickIfDue(*(*components)[i]);
        return;
    }
}

// A list taken at `version` holds only active, enabled components; while nothing has changed
// since (every activation, enabling, parenting and destruction changes the version) that still
// holds, and only after a change is each one asked again.
bool Engine::stillActive(const Component& c, std::uint64_t version) const {
    return version == componentListsVersion_ || c.isActiveAndEnabled();
}

SceneManager::ComponentList Engine::stepping(SteppingList& cache, std::uint8_t idleBit) {
    auto active = scenes_->sharedActiveComponents();
    if (cache.stale || cache.source != active) {
        auto list = std::make_shared<std::vector<Component*>>();
        for (Component* c : *active)
            if (!(c->idleSteps_ & idleBit)) list->push_back(c);
        cache = {std::move(active), std::move(list), false};
    }
    return cache.list;
}

void Engine::runStep(SteppingList& cache, std::uint8_t idleBit, void (Component::*step)()) {
    const auto components = stepping(cache, idleBit);
    const std::uint64_t version = componentListsVersion_;
    for (Component* c : *components) {
        if (!c->started_ || !stillActive(*c, version)) continue;
        (c->*step)();
        if (c->idleSteps_ & idleBit) cache.stale = true;
    }
}

void Engine::runFixedSteps() {
    while (time_.consumeFixedStep()) {
        time_.setInFixedStep(true);
        runStep(fixedUpdating_, Component::kIdleFixedUpdate, &Component::fixedUpdate);
        tickSchedulers(Scheduler::Phase::FixedUpdate);
        for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime());
        time_.setInFixedStep(false);
    }
}

void Engine::runFrame() {
    scenes_->applyPendingLoad();  // a load asked for before the first frame

    clock_->beginFrame();
    double now = clock_->now();
    time_.beginFrame(now - lastClockTime_);
    lastClockTime_ = now;

    for (auto& s : systems_) s->beginFrame(*this);
    mainThread_.drain();
    startPendingComponents();
    runFixedSteps();

    runStep(updating_, Component::kIdleUpdate, &Component::update);
    tickSchedulers(Scheduler::Phase::Update);
    runStep(lateUpdating_, Component::kIdleLateUpdate, &Component::lateUpdate);

    for (auto& s : systems_) s->animate(*this, time_.deltaTime());
    for (auto& s : systems_) s->draw(*this);

    tickSchedulers(Scheduler::Phase::EndOfFrame);
    for (auto& s : systems_) s->endFrame(*this);
    scenes_->flushDestroyed();
    scenes_->applyPendingLoad();
    time_.endFrame();
}

int Engine::run(int maxFrames) {
    int frames = 0;
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
        runFrame();
        ++frames;
    }
    return frames;
}

void Engine::setApplicationPaused(bool paused) {
    const auto components = scenes_->sharedAwakeComponents();
    for (Component* c : *components)
        if (!c->destroyed_) c->onApplicationPause(paused);
}

}  // namespace pool::engine
