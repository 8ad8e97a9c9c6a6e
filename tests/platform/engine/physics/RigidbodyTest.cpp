// Rigid bodies: frozen axes, sleep, impulses at a point, forces spread over the step, drag, the
// angular cap, kinematic moves.

#include "PhysicsTestScene.h"

#include <cmath>

namespace pool::engine::testing {
namespace {

// Checks how a Rigidbody behaves once PhysicsWorld steps it. Tests place balls and boxes through
// the fixture helpers, push them through body(), advance with runSteps or runSeconds, then read
// the motion from the body or the transform and the collisions from recorder(). Steps are 1/120 s,
// so expected numbers follow from speed times time. Velocity, spin and sleep state can also be
// read straight after a setter, without a step in between.
class RigidbodyTest : public PhysicsTestScene {
  protected:
    // A closed box of cushions around the origin: x and y within +-2.
    void addCushions() {
        // Each box is centred half its thickness beyond the inner face: 2.25 - 0.5 / 2 = 2. The
        // length of 5 reaches the outer faces at 2.5, which closes the corners.
        addBox("east", {2.25f, 0, kBallDepth}, {0.5f, 5, 1});
        addBox("west", {-2.25f, 0, kBallDepth}, {0.5f, 5, 1});
        addBox("north", {0, 2.25f, kBallDepth}, {5, 0.5f, 1});
        addBox("south", {0, -2.25f, kBallDepth}, {5, 0.5f, 1});
    }
};

/// Counts every step at which its ball's depth or depth speed is not exactly what it was made with.
class DepthWatcher : public Component {
  public:
    int steps = 0, violations = 0;
    void fixedUpdate() override {
        ++steps;
        // Compares exactly, without a tolerance, so even a rounding drift in depth counts as a
        // violation.
        if (transform().position().z != kBallDepth || getComponent<Rigidbody>()->velocity().z != 0)
            ++violations;
    }
};

TEST_F(RigidbodyTest, AFrozenDepthStaysExactUnderImpulsesAlongIt) {
    addCushions();
    GameObject& ball = addBall("ball", 0, 0);
    // Lies almost on the line of the first shot, direction (1, 0.4), so it is struck nearly head
    // on and its own depth is tested too.
    GameObject& other = addBall("other", 0.8f, 0.3f);
    auto& watcher = ball.addComponent<DepthWatcher>();
    for (int shot = 0; shot < 6; ++shot) {
        Vector3 at = body(ball).position() + Vector3{0.02f, 0.05f, -0.1f};
        // The sign alternates so the ball is driven back and forth. The point is off the centre,
        // so each shot adds spin as well as a push along depth.
        body(ball).addForceAtPosition(Vector3{1, 0.4f, 0.9f} * (shot % 2 ? -1.2f : 1.2f), at,
                                      ForceMode::Impulse);
        body(ball).addForce({0, 0, 3}, ForceMode::Force);
        // Writes a depth speed directly, which the freeze must discard just as it does impulses
        // and forces.
        body(ball).setVelocity(body(ball).velocity() + Vector3{0, 0, 4});
        runSeconds(0.5f);
    }
    // Six shots of 0.5 s make about 360 steps. Without this check, a watcher that never ran would
    // also report zero violations.
    EXPECT_GT(watcher.steps, 300);
    EXPECT_EQ(watcher.violations, 0);
    EXPECT_EQ(other.transform().position().z, kBallDepth);
    EXPECT_GT(recorder(ball).contacts.size(), 3u);
}

TEST_F(RigidbodyTest, ReleasingTheFreezeLetsTheBallDrop) {
    GameObject& ball = addBall("ball", 0, 0);
    runSteps(1);
    body(ball).setConstraints(RigidbodyConstraints::None);
    body(ball).setVelocity({1, 0, 5});
    runSeconds(0.5f);
    // The starting speed alone covers 5 * 0.5 = 2.5, so passing this bound takes gravity's share
    // too.
    EXPECT_GT(ball.transform().position().z, kBallDepth + 2.5f);  // 5 units/s and gravity into the table
    EXPECT_NEAR(ball.transform().position().x, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, SleepGivesExactlyZeroVelocitiesUntilWoken) {
    GameObject& ball = addBall("ball", 0, 0);
    body(ball).setVelocity({1.3f, -0.7f, 0});
    body(ball).setAngularVelocity({3, 2, 1});
    runSteps(5);
    Rigidbody& rb = body(ball);
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    EXPECT_EQ(rb.angularVelocity(), Vector3::zero());

    Vector3 restingAt = rb.position();
    runSeconds(1);
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    EXPECT_EQ(rb.angularVelocity(), Vector3::zero());
    // Exact equality: a sleeping body may not creep at all during the 120 or so steps.
    EXPECT_EQ(rb.position(), restingAt);

    // Gives roughly 1 unit/s, so 12 steps cover about 0.1; the check below asks for half of that.
    rb.addForce({0.031f, 0, 0}, ForceMode::Impulse);
    EXPECT_FALSE(rb.isSleeping());
    runSteps(12);
    EXPECT_GT(rb.position().x, restingAt.x + 0.05f);
}

// Here sleep() comes before the body has been stepped even once. If the earlier velocity survived,
// ten steps at 2 units/s would carry the ball about 0.17.
TEST_F(RigidbodyTest, SleepBeforeTheFirstStepHoldsToo) {
    GameObject& ball = addBall("ball", 0, 0);
    body(ball).setVelocity({2, 0, 0});
    body(ball).sleep();
    runSteps(10);
    EXPECT_TRUE(body(ball).isSleeping());
    EXPECT_EQ(body(ball).velocity(), Vector3::zero());
    EXPECT_EQ(ball.transform().position().x, 0);
}

TEST_F(RigidbodyTest, ASleepingBallWakesWhenHit) {
    GameObject& target = addBall("target", 1, 0);
    GameObject& cue = addBall("cue", -1, 0);
    runSteps(1);
    body(target).sleep();
    // The gap between surfaces is 2 - 0.36 = 1.64, so the hit comes after about 0.41 s, well
    // within the second that is run.
    body(cue).setVelocity({4, 0, 0});
    runSeconds(1);
    EXPECT_FALSE(body(target).isSleeping());
    EXPECT_GT(body(target).velocity().x, 3);
}

TEST_F(RigidbodyTest, AnImpulseOffTheCentreSpinsTheBall) {
    // Before and after the ball has joined the world the same impulse gives the same motion.
    for (bool afterFirstStep : {false, true}) {
        GameObject& ball = addBall(afterFirstStep ? "late" : "early", afterFirstStep ? 5.0f : -5.0f, 0);
        // The late ball is stepped once before its impulse, while the early ball gets its impulse
        // first.
        if (afterFirstStep) runSteps(1);
        Vector3 impulse{0.5f, 0, 0};
        Vector3 offset{0, 0, -0.1f};  // struck above the centre, as seen by the camera
        body(ball).addForceAtPosition(impulse, body(ball).position() + offset, ForceMode::Impulse);
        runSteps(1);
        // Moment of inertia of a solid sphere, 2/5 m r^2.
        float inertia = 0.4f * kBallMass * kBallRadius * kBallRadius;
        // The cross product is (0, -0.05, 0). The resulting spin stays below the ball's cap of
        // 150, so clipping cannot distort the comparison.
        Vector3 expectedSpin = Vector3::cross(offset, impulse) / inertia;  // about -y, ~124 rad/s
        EXPECT_NEAR(body(ball).velocity().x, impulse.x / kBallMass, 1e-3f) << afterFirstStep;
        EXPECT_TRUE(approximately(body(ball).angularVelocity(), expectedSpin, 0.05f))
            << afterFirstStep << ": " << body(ball).angularVelocity() << " vs " << expectedSpin;
    }
}

TEST_F(RigidbodyTest, SpinIsCappedAtTheMaximumAngularVelocity) {
    GameObject& ball = addBall("ball", 0, 0);
    body(ball).setAngularVelocity({0, 0, 500});
    // Read before any step: the setter itself clips 500 to 150.
    EXPECT_NEAR(body(ball).angularVelocity().magnitude(), 150, 1e-3f);
    runSteps(1);
    body(ball).addTorque({0, 0, 10}, ForceMode::Impulse);
    EXPECT_NEAR(body(ball).angularVelocity().magnitude(), 150, 1e-2f);
    // Lowering the cap also clips the spin the body already has, not just later changes.
    body(ball).setMaxAngularVelocity(20);
    EXPECT_NEAR(body(ball).angularVelocity().magnitude(), 20, 1e-3f);

    GameObject& plain = scene().createObject("plain");
    plain.addComponent<SphereCollider>();
    plain.addComponent<Rigidbody>();
    // A body made without a definition gets 7, so the balls' 150 comes from their own settings.
    EXPECT_FLOAT_EQ(body(plain).maxAngularVelocity(), 7.0f);
}

TEST_F(RigidbodyTest, AForceActsOverTheWholeStepAndOnlyThatStep) {
    GameObject& ball = addBall("ball", 0, 0);
    runSteps(1);
    body(ball).addForce({0.31f, 0, 0});
    runSteps(1);
    // Force over mass times one step: about 10 units/s^2 for 1/120 s, or 0.083 units/s.
    const float expected = 0.31f / kBallMass * engine.time().fixedDeltaTime();
    EXPECT_NEAR(body(ball).velocity().x, expected, 1e-4f);
    runSteps(1);
    // Unchanged after another step: the force was used up and is not applied again.
    EXPECT_NEAR(body(ball).velocity().x, expected, 1e-4f);
}

TEST_F(RigidbodyTest, DragSlowsExponentially) {
    RigidbodyDef def = ballBody();
    def.drag = 1;
    GameObject& ball = addBall("ball", 0, 0, def);
    body(ball).setVelocity({2, 0, 0});
    runSeconds(1);
    // 2 / e is about 0.736. The tolerance leaves room for damping applied step by step, which
    // lands slightly lower.
    EXPECT_NEAR(body(ball).velocity().x, 2 * std::exp(-1.0f), 0.01f);
}

TEST_F(RigidbodyTest, AKinematicPaddlePushesABall) {
    RigidbodyDef def;
    def.isKinematic = true;
    GameObject& paddle = addBox("paddle", {-1, 0, kBallDepth}, {0.2f, 1, 1});
    paddle.addComponent<Rigidbody>(def);
    GameObject& ball = addBall("ball", 0.5f, 0);
    float x = -1;
    for (int i = 0; i < 90; ++i) {
        // 1/60 unit per 1/120 s step, so the paddle travels at 2 units/s and ends at x = 0.5.
        x += 2.0f / 120;
        body(paddle).movePosition({x, 0, kBallDepth});
        runSteps(1);
        EXPECT_NEAR(paddle.transform().position().x, x, 1e-4f);
    }
    // The paddle's face leads its centre by 0.1 and the ball's near side is at 0.32, so they meet
    // around x = 0.22, and only one contact may be recorded.
    EXPECT_EQ(recorder(ball).contacts, std::vector<std::string>{"paddle"});
    EXPECT_GT(body(ball).velocity().x, 1.5f);
    EXPECT_GT(ball.transform().position().x, x);
}

TEST_F(RigidbodyTest, BadSettingsAreRefusedAndKept) {
    GameObject& ball = addBall("ball", 0, 0);
    body(ball).setMass(-1);
    // NaN compares false with everything, so a plain "mass <= 0" test would let it through.
    body(ball).setMass(NAN);
    EXPECT_FLOAT_EQ(body(ball).mass(), kBallMass);
    body(ball).setDrag(-3);
    EXPECT_FLOAT_EQ(body(ball).drag(), 0);
    RigidbodyDef bad;
    bad.mass = 0;
    // A new body has no earlier mass to keep, so a bad one in the definition falls back to 1.
    EXPECT_FLOAT_EQ(Rigidbody(bad).mass(), 1.0f);
}

}  // namespace
}  // namespace pool::engine::testing
