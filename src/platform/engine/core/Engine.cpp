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

void Engine::startPendingComponents() {
    const auto components = scenes_->sharedActiveComponents();
    for (Component* c : *components) {
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
}

void Engine::tickSchedulers(Scheduler::Phase phase) {
    const auto components = scenes_->sharedAwakeComponents();
    for (Component* c : *components)
        if (!c->destroyed_ && !c->scheduler_.idleIn(phase)) c->scheduler_.tick(phase);
}

// A list taken at `version` holds only active, enabled components; while nothing has changed
// since (every activation, enabling, parenting and destruction changes the version) that still
// holds, and only after a change is each one asked again.
bool Engine::stillActive(const Component& c, std::uint64_t version) const {
    return version == componentListsVersion_ || c.isActiveAndEnabled();
}

void Engine::runFixedSteps() {
    while (time_.consumeFixedStep()) {
        time_.setInFixedStep(true);
        const auto components = scenes_->sharedActiveComponents();
        const std::uint64_t version = componentListsVersion_;
        for (Component* c : *components)
            if (c->started_ && stillActive(*c, version)) c->fixedUpdate();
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

    const auto updated = scenes_->sharedActiveComponents();
    std::uint64_t version = componentListsVersion_;
    for (Component* c : *updated)
        if (c->started_ && stillActive(*c, version)) c->update();
    tickSchedulers(Scheduler::Phase::Update);
    const auto lateUpdated = scenes_->sharedActiveComponents();
    version = componentListsVersion_;
    for (Component* c : *lateUpdated)
        if (c->started_ && stillActive(*c, version)) c->lateUpdate();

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
