/*
 * Hooks into the physics world at start and, on each step, passes the velocities of the balls in
 * play through the cloth model and writes the results back.
 */
#include "game/table/TableCloth.h"

#include "game/rules/LockZPosition.h"
#include "game/table/BallRadius.h"
#include "game/table/SpawnBallsScript.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/Rigidbody.h"

namespace pool::game {

using namespace engine;

void TableCloth::start() {
    physics_ = engine().system<PhysicsWorld>();
    if (!physics_) {
        log::error("TableCloth: no physics in this engine; the balls will not slow down");
        return;
    }
    hook_ = physics_->addStepHook([this](float dt) { applyCloth(dt); });
}

void TableCloth::onDestroy() {
    // The hook's lambda holds this, so it must not outlive the component.
    if (physics_) physics_->removeStepHook(hook_);
}

void TableCloth::applyCloth(float dt) {
    if (!spawnBalls) return;
    const auto& bodies = spawnBalls->rigidbodies;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody* body = bodies[i];
        // Bodies and scripts are paired by index; a body without a script is skipped.
        LockZPosition* ball = i < spawnBalls->enabledScripts.size() ? spawnBalls->enabledScripts[i] : nullptr;
        if (!body || !ball || !ball->ballActive || body->isSleeping() || !body->gameObject().activeInHierarchy())
            continue;
        // The game:: prefix picks the free function, since the plain name would find this member
        // function instead.
        BallMotion m = game::applyCloth({body->velocity(), body->angularVelocity()},
                                        colliderRadius(body->gameObject()), dt, constants);
        body->setVelocity(m.velocity);
        body->setAngularVelocity(m.angularVelocity);
    }
}

}  // namespace pool::game
