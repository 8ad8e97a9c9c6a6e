#pragma once
// The cloth under the balls. Their depth is frozen, so the physics sees no table: before every
// physics step this applies sliding friction, rolling resistance and spin decay to each ball in play.

#include "game/table/ClothModel.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace pool::game {

class SpawnBallsScript;

class TableCloth : public engine::Component {
public:
    SpawnBallsScript* spawnBalls = nullptr;
    ClothConstants constants;

    void start() override;
    void onDestroy() override;
    /// One step of the cloth on every ball in play.
    void applyCloth(float dt);

private:
    engine::PhysicsWorld* physics_ = nullptr;
    engine::StepHookId hook_ = 0;
};

}  // namespace pool::game
