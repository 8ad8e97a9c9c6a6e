// Layers: the collision matrix keeps ignored layers apart (contacts and triggers), and a layer change
// at run time takes effect at the next step.

#include "PhysicsTestScene.h"

#include "platform/engine/physics/Physics.h"

namespace pool::engine::testing {
namespace {

class LayerTest : public PhysicsTestScene {};

TEST_F(LayerTest, IgnoredLayersPassThroughEachOther) {
    physics.ignoreLayerCollision(8, 9);
    GameObject& a = addBall("A", -1, 0);
    GameObject& b = addBall("B", 1, 0);
    a.setLayer(8);
    b.setLayer(9);
    body(a).setVelocity({3, 0, 0});
    runSeconds(1);
    EXPECT_TRUE(recorder(a).contacts.empty());
    EXPECT_TRUE(recorder(b).contacts.empty());
    // At 3 units/s A gets from -1 to about 2 in the second, past B at 1. The bound of 1.5 leaves
    // slack, yet A could not reach it if B had stopped it.
    EXPECT_GT(a.transform().position().x, 1.5f);
    EXPECT_EQ(body(b).velocity(), Vector3::zero());
}

TEST_F(LayerTest, RestoringTheCollisionMakesThemTouchAgain) {
    physics.ignoreLayerCollision(8, 9);
    // The layers are named in the opposite order on purpose: the pair must be found again
    // whichever way round it is given.
    physics.ignoreLayerCollision(9, 8, false);
    GameObject& a = addBall("A", -1, 0);
    GameObject& b = addBall("B", 1, 0);
    a.setLayer(8);
    b.setLayer(9);
    body(a).setVelocity({3, 0, 0});
    runSeconds(1);
    EXPECT_EQ(recorder(a).contacts, std::vector<std::string>{"B"});
}

TEST_F(LayerTest, TheMatrixIsSymmetricAndChecksItsLayers) {
    // Set as (11, 3) and read back as (3, 11), through the static calls and through the world
    // itself, which must agree.
    Physics::ignoreLayerCollision(engine, 11, 3);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(engine, 3, 11));
    EXPECT_TRUE(physics.isLayerCollisionIgnored(11, 3));
    EXPECT_FALSE(physics.collisionMask(3).contains(11));
    EXPECT_TRUE(physics.collisionMask(3).contains(8));
    physics.ignoreLayerCollision(40, 3);  // refused with a log line
    // Layer 31 is the last one a mask can hold; it would be lost here if the bad index 40 were
    // clamped instead of refused.
    EXPECT_TRUE(physics.collisionMask(3).contains(31));
}

TEST_F(LayerTest, ASwitchOfLayerDuringTheShotTakesEffect) {
    // As the cue ball goes from layer 11 to 8 after its first-contact correction.
    physics.ignoreLayerCollision(11, 9);
    GameObject& cue = addBall("cue", -2, 0);
    GameObject& first = addBall("first", 0, 0);
    // Keeps its default layer, so the ignored pair 11 and 9 does not cover it and the cue ball can
    // still hit it.
    GameObject& second = addBall("second", 2, 0);
    cue.setLayer(11);
    first.setLayer(9);
    body(cue).setVelocity({3, 0, 0});
    // The cue ball travels 2.7 units, from -2 to about 0.7: beyond the first ball at 0 and short
    // of touching the second at 1.64.
    runSeconds(0.9f);  // passes through the first ball
    EXPECT_TRUE(recorder(first).contacts.empty());
    cue.setLayer(8);
    // Put behind the cue ball and sent after it at 4 units/s. The cue ball loses most of its speed
    // to the second ball, so the first one catches up and now touches it.
    first.transform().setPosition({-3, 0, kBallDepth});
    body(first).setVelocity({4, 0, 0});
    runSeconds(2);
    ASSERT_FALSE(recorder(first).contacts.empty());
    EXPECT_EQ(recorder(first).contacts.front(), "cue");
    EXPECT_FALSE(recorder(second).contacts.empty());
}

TEST_F(LayerTest, IgnoredLayersSetOffNoTrigger) {
    physics.ignoreLayerCollision(8, 12);
    GameObject& pocket = addSphereTrigger("pocket", {0, 0, kBallDepth}, 0.3f);
    pocket.setLayer(12);
    GameObject& ball = addBall("ball", -1, 0);
    ball.setLayer(8);
    // The ball crosses the pocket's centre, from -1 to about 2, so an unmasked trigger would
    // certainly be entered.
    body(ball).setVelocity({3, 0, 0});
    runSeconds(1);
    EXPECT_TRUE(recorder(pocket).triggerEnters.empty());
    EXPECT_TRUE(recorder(ball).triggerEnters.empty());
}

}  // namespace
}  // namespace pool::engine::testing
