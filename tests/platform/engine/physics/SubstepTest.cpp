// A physics step is split into Bullet steps only while some body moves fast enough to need it:
// how fast depends on the body's size and on the thinnest collider it can meet.

#include "PhysicsTestScene.h"

namespace pool::engine::testing {
namespace {

/// The Bullet steps of the first physics step of the next frame.
int nextStepSubsteps(Engine& engine, PhysicsWorld& physics) {
    std::vector<std::uint64_t> counts;
    StepHookId hook = physics.addStepHook([&](float) { counts.push_back(physics.substepCount()); });
    engine.runFrame();
    counts.push_back(physics.substepCount());
    physics.removeStepHook(hook);
    return counts.size() < 2 ? 0 : static_cast<int>(counts[1] - counts[0]);
}

struct SubstepTest : PhysicsTestScene {
    int nextStepSubsteps() { return testing::nextStepSubsteps(engine, physics); }
    void moveAt(GameObject& ball, float speed) { body(ball).setVelocity({speed, 0, 0}); }
};

TEST_F(SubstepTest, RestingAndSlowBallsTakeOneBulletStepPerStep) {
    GameObject& ball = addBall("ball", 0, 0);
    addBox("cushion", {3, 0, kBallDepth}, {0.05f, 4, 1});
    runSteps(1);
    EXPECT_EQ(nextStepSubsteps(), 1);
    moveAt(ball, 5);  // 0.04 a step, far below a radius
    EXPECT_EQ(nextStepSubsteps(), 1);
}

TEST_F(SubstepTest, AFastBallSplitsTheStepByItsReachOverTheThinnestCollider) {
    struct Case {
        float cushionThickness, speed;
        int substeps;
    };
    // Reach per Bullet step: the ball's radius 0.18 plus half the thinnest collider; a ball is 0.36.
    for (const Case& c : {Case{0.5f, 40, 1},    // 0.33 a step, reach 0.36 (the other ball)
                          Case{0.5f, 66, 2},    // 0.55, reach 0.36
                          Case{0.05f, 66, 3},   // 0.55, reach 0.205
                          Case{0.05f, 500, 8}}) {  // capped at the most substeps
        Engine engine;
        PhysicsWorld& physics = engine.addSystem<PhysicsWorld>();
        Scene& scene = engine.scenes().activeScene();
        for (float x : {0.0f, -3.0f}) {
            GameObject& ball = scene.createObject("ball");
            ball.transform().setPosition({x, 0, kBallDepth});
            ball.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, ballMaterial()});
            ball.addComponent<Rigidbody>(ballBody());
        }
        GameObject& cushion = scene.createObject("cushion");
        cushion.transform().setPosition({30, 0, kBallDepth});
        cushion.addComponent<BoxCollider>(BoxColliderDef{{c.cushionThickness, 4, 1}, {}, false, {}});
        engine.runFrame();
        scene.find("ball")->getComponent<Rigidbody>()->setVelocity({c.speed, 0, 0});
        EXPECT_EQ(testing::nextStepSubsteps(engine, physics), c.substeps)
            << c.speed << " units/s with a collider " << c.cushionThickness << " thick";
    }
}

TEST_F(SubstepTest, ACollidersOnLayersTheBallIgnoresDoNotCount) {
    GameObject& ball = addBall("ball", 0, 0);
    GameObject& rail = addBox("rail", {30, 0, kBallDepth}, {0.01f, 4, 1});
    rail.setLayer(9);
    physics.ignoreLayerCollision(0, 9);
    runSteps(1);
    moveAt(ball, 40);  // 0.33 a step: within the reach of the ball itself (0.36)
    EXPECT_EQ(nextStepSubsteps(), 1);
    physics.ignoreLayerCollision(0, 9, false);
    moveAt(ball, 40);  // now the rail's 0.01 counts: reach 0.185
    EXPECT_EQ(nextStepSubsteps(), 2);
}

TEST(FixedSubsteps, APositiveSettingSplitsEveryStepAlike) {
    PhysicsSettings settings;
    settings.substeps = 4;
    Engine engine;
    PhysicsWorld& physics = engine.addSystem<PhysicsWorld>(settings);
    engine.runFrame();
    const std::uint64_t steps = physics.stepCount(), substeps = physics.substepCount();
    for (int i = 0; i < 10; ++i) engine.runFrame();
    EXPECT_EQ(physics.substepCount() - substeps, 4 * (physics.stepCount() - steps));
}

}  // namespace
}  // namespace pool::engine::testing
