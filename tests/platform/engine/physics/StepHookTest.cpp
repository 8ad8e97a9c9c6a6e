// Step hooks: game forces applied before every physics step.

#include "PhysicsTestScene.h"

namespace pool::engine::testing {
namespace {

// Checks that callbacks registered with PhysicsWorld run once per physics step, can steer bodies
// from there, and may change the hook list while running. Hooks capture test locals by reference,
// so those locals must outlive the steps.
class StepHookTest : public PhysicsTestScene {};

TEST_F(StepHookTest, AHookRunsOncePerStepWithTheStepLength) {
    std::vector<float> lengths;
    physics.addStepHook([&](float dt) { lengths.push_back(dt); });
    runSteps(10);
    ASSERT_GE(lengths.size(), 10u);
    EXPECT_EQ(lengths.size(), physics.stepCount());
    for (float dt : lengths) EXPECT_FLOAT_EQ(dt, engine.time().fixedDeltaTime());
}

TEST_F(StepHookTest, ClothFrictionInAHookBringsABallToRest) {
    GameObject& ball = addBall("ball", 0, 0);
    Rigidbody& rb = body(ball);
    const float deceleration = 2.0f;
    physics.addStepHook([&](float dt) {
        Vector3 v = rb.velocity();
        float speed = v.magnitude();
        // Within one step of stopping (2 / 120, about 0.017 units/s), another push would reverse
        // the ball. Sleeping also avoids dividing by a zero speed.
        if (speed <= deceleration * dt) {
            rb.sleep();
        } else {
            rb.addForce(v / speed * -deceleration, ForceMode::Acceleration);
        }
    });
    rb.setVelocity({3, 0, 0});
    // Stopping takes 3 / 2 = 1.5 s.
    runSeconds(2);
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    EXPECT_NEAR(ball.transform().position().x, 3 * 3 / (2 * deceleration), 0.03f);  // v^2 / 2a
}

TEST_F(StepHookTest, AHookCanRemoveItselfAndAddAnother) {
    int first = 0, second = 0;
    StepHookId firstId = 0;
    firstId = physics.addStepHook([&](float) {
        ++first;
        physics.removeStepHook(firstId);
        physics.addStepHook([&](float) { ++second; });
    });
    runSteps(5);
    EXPECT_EQ(first, 1);
    // The second hook covers at least steps 2 to 5; running already in the step that added it is
    // allowed too.
    EXPECT_GE(second, 4);
}

}  // namespace
}  // namespace pool::engine::testing
