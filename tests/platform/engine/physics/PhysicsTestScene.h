#pragma once
// A real engine on the virtual clock with a physics world, and helpers that put balls, cushions and
// pockets of the game's size into its scene.

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pool::engine::testing {

constexpr float kBallRadius = 0.18f;
constexpr float kBallDepth = -0.24f;
constexpr float kBallMass = 0.031f;
// The strongest strike the game makes (full pull, a strong cue) on a ball of kBallMass: ~66 units/s.
constexpr float kStrongestImpulse = 2.05f;

/// Remembers every notification its object receives.
class Recorder : public Component {
  public:
    std::vector<std::string> contacts, triggerEnters, triggerExits;
    std::vector<Collision> collisions;
    void onCollisionEnter(const Collision& c) override {
        contacts.push_back(c.other->name());
        collisions.push_back(c);
    }
    void onTriggerEnter(Collider& other) override { triggerEnters.push_back(other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { triggerExits.push_back(other.gameObject().name()); }
};

class PhysicsTestScene : public ::testing::Test {
  protected:
    explicit PhysicsTestScene(const PhysicsSettings& settings = {})
        : physics(engine.addSystem<PhysicsWorld>(settings)) {}

    Scene& scene() { return engine.scenes().activeScene(); }

    static RigidbodyDef ballBody() {
        RigidbodyDef def;
        def.mass = kBallMass;
        def.constraints = RigidbodyConstraints::FreezePositionZ;
        def.maxAngularVelocity = 150;
        def.collisionDetection = CollisionDetection::Continuous;
        def.angularDrag = 0;
        return def;
    }
    static PhysicsMaterial ballMaterial() {
        return {0.95f, 0.2f, MaterialCombine::Average, MaterialCombine::Average};
    }

    GameObject& addBall(const std::string& name, float x, float y, RigidbodyDef def = ballBody()) {
        GameObject& ball = scene().createObject(name);
        ball.transform().setPosition({x, y, kBallDepth});
        ball.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, ballMaterial()});
        ball.addComponent<Rigidbody>(def);
        ball.addComponent<Recorder>();
        return ball;
    }
    GameObject& addBox(const std::string& name, Vector3 centre, Vector3 size, bool trigger = false,
                       PhysicsMaterial material = {0.8f, 0.2f}) {
        GameObject& box = scene().createObject(name);
        box.transform().setPosition(centre);
        box.addComponent<BoxCollider>(BoxColliderDef{size, {}, trigger, material});
        box.addComponent<Recorder>();
        return box;
    }
    GameObject& addSphereTrigger(const std::string& name, Vector3 centre, float radius) {
        GameObject& pocket = scene().createObject(name);
        pocket.transform().setPosition(centre);
        pocket.addComponent<SphereCollider>(SphereColliderDef{radius, {}, true, {}});
        pocket.addComponent<Recorder>();
        return pocket;
    }
    static Rigidbody& body(GameObject& o) { return *o.getComponent<Rigidbody>(); }
    /// The Recorder that every helper-made object carries from the start (added on demand otherwise).
    static Recorder& recorder(GameObject& o) {
        if (auto* r = o.getComponent<Recorder>()) return *r;
        return o.addComponent<Recorder>();
    }

    /// Runs frames until at least `steps` more physics steps have run.
    void runSteps(int steps) {
        std::uint64_t target = physics.stepCount() + static_cast<std::uint64_t>(steps);
        while (physics.stepCount() < target) engine.runFrame();
    }
    void runSeconds(float seconds) {
        runSteps(static_cast<int>(seconds / engine.time().fixedDeltaTime() + 0.5f));
    }

    Engine engine;
    PhysicsWorld& physics;
};

}  // namespace pool::engine::testing
