/*
 * Runs the fixed physics step and passes settings and queries on to the Bullet world it owns. A
 * step prepares the Bullet side, calls the hooks, simulates, delivers the events and then counts
 * itself. Hooks are kept in the order they were added and may change the list while it runs, so
 * removal only empties an entry and the sweep after the loop erases it.
 */
#include "PhysicsWorld.h"

#include "internal/BulletWorld.h"
#include "platform/engine/core/Log.h"

#include <algorithm>

namespace pool::engine {

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings), bullet_(std::make_unique<detail::BulletWorld>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vector3 gravity) {
    // Stored here too, since gravity() and settings() read this copy.
    settings_.gravity = gravity;
    bullet_->setGravity(gravity);
}

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    bullet_->ignoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsWorld::isLayerCollisionIgnored(int layerA, int layerB) const {
    return !collisionMask(layerA).contains(layerB);
}

LayerMask PhysicsWorld::collisionMask(int layer) const {
    // A layer outside 0..31 collides with nothing, so isLayerCollisionIgnored returns true for it.
    if (layer < 0 || layer > 31) return LayerMask::nothing();
    return {bullet_->collisionMask(layer)};
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    return bullet_->raycast(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vector3 origin, float radius, Vector3 direction,
                                                   float maxDistance, LayerMask mask,
                                                   QueryTriggers triggers) {
    return bullet_->sphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

StepHookId PhysicsWorld::addStepHook(std::function<void(float)> hook) {
    StepHookId id = nextHookId_++;
    if (!hook) {
        log::error("addStepHook with an empty function; nothing added");
        return id;
    }
    stepHooks_.push_back({id, std::move(hook)});
    return id;
}

void PhysicsWorld::removeStepHook(StepHookId id) {
    // Emptied, not erased: the hook list may be running right now.
    for (auto& hook : stepHooks_)
        if (hook.id == id) hook.call = nullptr;
}

void PhysicsWorld::runStepHooks(float deltaTime) {
    // By index and on a copy: a hook may add or remove hooks while it runs.
    for (std::size_t i = 0; i < stepHooks_.size(); ++i) {
        // The size is read again each turn, so a hook added by a running hook is called in this
        // same step.
        if (!stepHooks_[i].call) continue;
        auto call = stepHooks_[i].call;
        call(deltaTime);
    }
    std::erase_if(stepHooks_, [](const StepHook& hook) { return !hook.call; });
}

std::uint64_t PhysicsWorld::substepCount() const { return bullet_->substepCount(); }

void PhysicsWorld::fixedStep(Engine&, float fixedDeltaTime) {
    bullet_->prepareStep();
    // Hooks run before simulate so that the forces they add count in this step and not the next.
    runStepHooks(fixedDeltaTime);
    bullet_->simulate(fixedDeltaTime);
    bullet_->deliverEvents();
    ++stepCount_;
}

}  // namespace pool::engine
