#pragma once
// The physics of the engine as one system: it owns the Bullet world, runs one physics step per
// engine fixed step (split into substeps while something moves fast), keeps bodies and transforms
// in line, answers ray and sphere casts, and delivers contact-begin and trigger enter/exit
// notifications after the step.
//
//   engine.addSystem<PhysicsWorld>();                 // before the scene loads
//   auto* physics = engine.system<PhysicsWorld>();
//   physics->addStepHook([&](float dt) { ... });      // game forces, before every step

#include "LayerMask.h"
#include "RaycastHit.h"
#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/core/Vector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pool::engine {

class Collider;
class Rigidbody;
namespace detail {
class BulletWorld;
}

struct PhysicsSettings {
    Vector3 gravity{0, 0, 9.81f};  // into the table (+z); balls freeze z, so it acts only on free bodies
    // A step is split into Bullet steps only while a body moves fast enough to need it: so far
    // in one Bullet step that it could pass half the thinnest thing it can meet. At most
    // maxSubsteps; a positive `substeps` splits every step into exactly that many instead.
    int maxSubsteps = 8;
    int substeps = 0;
    int solverIterations = 10;
    float bounceThreshold = 0.2f;  // closing speeds below this do not bounce (resting contacts stay calm)
};

using StepHookId = std::uint64_t;

class PhysicsWorld : public EngineSystem {
  public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    const PhysicsSettings& settings() const { return settings_; }
    Vector3 gravity() const { return settings_.gravity; }
    void setGravity(Vector3 gravity);

    /// Stops (or, with ignore false, restores) collisions and trigger reports between two layers.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool isLayerCollisionIgnored(int layerA, int layerB) const;
    /// The layers that objects on `layer` collide with.
    LayerMask collisionMask(int layer) const;

    /// The nearest collider on `mask` that a ray meets; colliders containing the origin are not hit.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      LayerMask mask = LayerMask::everything(),
                                      QueryTriggers triggers = QueryTriggers::Collide);
    /// The nearest collider on `mask` that a sphere moved along `direction` meets; colliders that
    /// already overlap the sphere at the origin are skipped.
    std::optional<RaycastHit> sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         LayerMask mask = LayerMask::everything(),
                                         QueryTriggers triggers = QueryTriggers::Collide);

    /// Called before every physics step with the step's length, after every fixedUpdate: where game
    /// code applies its own forces (cloth friction, rolling resistance, spin decay).
    StepHookId addStepHook(std::function<void(float deltaTime)> hook);
    void removeStepHook(StepHookId id);

    /// Physics steps run so far.
    std::uint64_t stepCount() const { return stepCount_; }
    /// Bullet steps run so far (a physics step is one or more of them).
    std::uint64_t substepCount() const;

    void fixedStep(Engine& engine, float fixedDeltaTime) override;

  private:
    friend class Collider;
    friend class Rigidbody;
    /// The Bullet side, for the physics components.
    detail::BulletWorld& bullet() { return *bullet_; }

    struct StepHook {
        StepHookId id;
        std::function<void(float)> call;
    };
    void runStepHooks(float deltaTime);

    PhysicsSettings settings_;
    std::unique_ptr<detail::BulletWorld> bullet_;
    std::vector<StepHook> stepHooks_;
    StepHookId nextHookId_ = 1;
    std::uint64_t stepCount_ = 0;
};

}  // namespace pool::engine
