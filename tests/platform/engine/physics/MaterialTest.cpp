// Physics materials: the combine rules, and the rebound they give.

#include "PhysicsTestScene.h"

namespace pool::engine::testing {
namespace {

using M = MaterialCombine;

struct CombineCase {
    float a;
    M ruleA;
    float b;
    M ruleB;
    float expected;
};

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

// Each side names its own rule, and the higher-ranked of the two is applied to both values. The
// second check swaps the sides, because the result must not depend on which collider comes first.
TEST_P(CombineTest, TheHigherRuleDecides) {
    const CombineCase& c = GetParam();
    EXPECT_FLOAT_EQ(combineMaterialValues(c.a, c.ruleA, c.b, c.ruleB), c.expected);
    EXPECT_FLOAT_EQ(combineMaterialValues(c.b, c.ruleB, c.a, c.ruleA), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, CombineTest,
                         ::testing::Values(CombineCase{0.2f, M::Average, 0.6f, M::Average, 0.4f},
                                           CombineCase{0.2f, M::Minimum, 0.6f, M::Average, 0.2f},
                                           CombineCase{0.2f, M::Average, 0.6f, M::Multiply, 0.12f},
                                           CombineCase{0.2f, M::Minimum, 0.6f, M::Maximum, 0.6f},
                                           CombineCase{0.2f, M::Multiply, 0.6f, M::Minimum, 0.12f}));

struct ReboundCase {
    float ball;
    float cushion;
    M rule;
    float expectedShare;  // of the speed kept
};

class ReboundTest : public PhysicsTestScene, public ::testing::WithParamInterface<ReboundCase> {};

// Ball and cushion carry the same rule, so the rule itself is tested and not the ranking. Friction
// is zero on both sides, so the hit cannot turn speed into spin or sideways motion.
TEST_P(ReboundTest, TheCombinedBouncinessSetsTheRebound) {
    const ReboundCase& c = GetParam();
    GameObject& ball = scene().createObject("ball");
    ball.transform().setPosition({0, 0, kBallDepth});
    ball.addComponent<SphereCollider>(
        SphereColliderDef{kBallRadius, {}, false, {c.ball, 0, c.rule, M::Average}});
    ball.addComponent<Rigidbody>(ballBody());
    addBox("cushion", {1, 0, kBallDepth}, {0.5f, 4, 1}, false, {c.cushion, 0, c.rule, M::Average});
    body(ball).setVelocity({3, 0, 0});
    // The ball needs 0.57 / 3 = 0.19 s to reach the cushion; by 0.6 s the rebound is long over and
    // its speed is steady.
    runSeconds(0.6f);
    EXPECT_NEAR(-body(ball).velocity().x / 3, c.expectedShare, 0.03f);
    EXPECT_NEAR(body(ball).velocity().y, 0, 1e-4f);
}

// Expected shares follow from the rule: (0 + 1) / 2 = 0.5 for Average, 0.5 * 0.5 = 0.25 for
// Multiply, the smaller 0.8 for Minimum.
INSTANTIATE_TEST_SUITE_P(Rebounds, ReboundTest,
                         ::testing::Values(ReboundCase{1, 1, M::Average, 1},
                                           ReboundCase{0, 1, M::Average, 0.5f},
                                           ReboundCase{0, 1, M::Maximum, 1},
                                           ReboundCase{0.5f, 0.5f, M::Multiply, 0.25f},
                                           ReboundCase{0.9f, 0.8f, M::Minimum, 0.8f}));

struct SpeedCase {
    int substeps;
    float speed;
};

PhysicsSettings withSubsteps(int substeps) {
    PhysicsSettings settings;
    settings.substeps = substeps;
    return settings;
}

class ReboundSpeedTest : public PhysicsTestScene, public ::testing::WithParamInterface<SpeedCase> {
protected:
    // The scene base creates the physics world in its constructor, so the substeps must be known
    // before that. GetParam() is static, which makes it usable here although the parameter
    // interface is a later base.
    ReboundSpeedTest() : PhysicsTestScene(withSubsteps(GetParam().substeps)) {}
};

// Whatever the substeps and the speed, a ball leaves the cushion with its bounciness share of the
// speed: no gap taken off, no push added.
TEST_P(ReboundSpeedTest, TheReboundIsTheBouncinessShare) {
    const SpeedCase& c = GetParam();
    GameObject& ball = scene().createObject("ball");
    ball.transform().setPosition({0, 0, kBallDepth});
    ball.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, {0.8f, 0, M::Average}});
    ball.addComponent<Rigidbody>(ballBody());
    recorder(ball);
    addBox("cushion", {1, 0, kBallDepth}, {0.5f, 4, 1}, false, {0.8f, 0, M::Average});
    body(ball).setVelocity({c.speed, 0, 0});
    // The centre has 0.57 to go. At 0.5 units/s the run lasts 1.15 s and covers 0.575, just
    // enough; at 50 it lasts 0.061 s and leaves ample time for the way back.
    runSeconds(0.55f / c.speed + 0.05f);  // the way to the cushion and a little more
    // Asserted first, because the speed ratio below means nothing if the ball has not hit yet or
    // has hit twice.
    ASSERT_EQ(recorder(ball).contacts.size(), 1u);
    EXPECT_NEAR(-body(ball).velocity().x / c.speed, 0.8f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(SubstepsAndSpeeds, ReboundSpeedTest,
                         ::testing::Values(SpeedCase{1, 0.5f}, SpeedCase{1, 3}, SpeedCase{1, 50}, SpeedCase{2, 3},
                                           SpeedCase{4, 0.5f}, SpeedCase{4, 3}, SpeedCase{4, 50}, SpeedCase{8, 3},
                                           SpeedCase{8, 50}));

// A cushion whose rubber gives back less of a harder hit: its curve sets the pair's bounce, from
// `bounciness` at a standstill to hardBounciness at hardHitSpeed and beyond, whatever the ball's.
struct ReboundBySpeed : PhysicsTestScene {};

TEST_F(ReboundBySpeed, TheCushionsCurveSetsTheReboundForEachClosingSpeed) {
    // The curve falls in a straight line from 0.95 at rest to 0.75 at speed 20 and stays there:
    // half way, at 10, it gives 0.85, and at 40 still 0.75.
    const PhysicsMaterial rubber{0.95f, 0, M::Minimum, M::Average, 20, 0.75f};
    EXPECT_FLOAT_EQ(rubber.bouncinessAt(0), 0.95f);
    EXPECT_FLOAT_EQ(rubber.bouncinessAt(10), 0.85f);
    EXPECT_FLOAT_EQ(rubber.bouncinessAt(40), 0.75f);
    // Twenty units tall, so all four balls, set in rows from y = 0 to 3, meet its flat face.
    addBox("cushion", {1, 0, kBallDepth}, {0.5f, 20, 1}, false, rubber);
    const std::vector<float> speeds{2, 10, 16, 40};
    std::vector<GameObject*> balls;
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        GameObject& ball = scene().createObject("ball");
        // Rows one unit apart are wider than the ball diameter of 0.36, so the balls do not
        // disturb each other.
        ball.transform().setPosition({0, 1.0f * static_cast<float>(i), kBallDepth});
        // A plain Minimum of 0.5 and the cushion's value would give 0.5. The expected shares of
        // 0.93, 0.85, 0.79 and 0.75 show that the ball's bounciness plays no part.
        ball.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, {0.5f, 0, M::Average}});
        ball.addComponent<Rigidbody>(ballBody());
        balls.push_back(&ball);
    }
    runSteps(1);
    for (std::size_t i = 0; i < speeds.size(); ++i) body(*balls[i]).setVelocity({speeds[i], 0, 0});
    // The slowest ball, at 2 units/s, arrives after 0.285 s, so every ball has bounced by the end.
    runSeconds(0.5f);
    for (std::size_t i = 0; i < speeds.size(); ++i)
        EXPECT_NEAR(-body(*balls[i]).velocity().x / speeds[i], rubber.bouncinessAt(speeds[i]), 0.01f)
            << "closing at " << speeds[i];
}

// Shares the parameterised fixture but runs as a plain test, so it must not call GetParam().
TEST_F(ReboundTest, ChangingTheMaterialTakesEffect) {
    GameObject& ball = addBall("ball", 0, 0);
    GameObject& cushion = addBox("cushion", {1, 0, kBallDepth}, {0.5f, 4, 1}, false, {1, 0, M::Maximum});
    runSteps(1);
    // Changes value and rule together. The old Maximum with 1 would send the ball back at full
    // speed; the new Minimum outranks the ball's Average and gives 0, so the ball should stop
    // dead.
    cushion.getComponent<Collider>()->setMaterial({0, 0, M::Minimum});
    body(ball).setVelocity({3, 0, 0});
    runSeconds(0.6f);
    EXPECT_NEAR(body(ball).velocity().x, 0, 0.05f);
}

}  // namespace
}  // namespace pool::engine::testing
