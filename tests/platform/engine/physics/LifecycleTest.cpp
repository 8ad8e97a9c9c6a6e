// Bodies and colliders follow their objects: destroyed or deactivated ones leave the world at once
// and are told nothing more; transforms set by game code teleport; copies of a template collide on
// their own.

#include "PhysicsTestScene.h"

namespace pool::engine::testing {
namespace {

class LifecycleTest : public PhysicsTestScene {};

/// Destroys, in its fixedUpdate of step `atStep`, the object it is told to.
class DestroyAt : public Component {
  public:
    GameObject* victim = nullptr;
    // Counted down before it is compared, so 10 fires on the tenth fixedUpdate. The default 0 goes
    // straight to -1 and does not fire, which keeps an unset victim from being dereferenced.
    int atStep = 0;
    void fixedUpdate() override {
        if (--atStep == 0) scene().destroy(*victim);
    }
};

/// Destroys whatever enters its trigger volume, as soon as it is told.
class DestroyOnEnter : public Component {
  public:
    // Destroys from inside the notification, while the physics world is still reporting the step's
    // events.
    void onTriggerEnter(Collider& other) override { scene().destroy(other.gameObject()); }
};

TEST_F(LifecycleTest, ADestroyedCushionLeavesTheWorldWithinTheFrame) {
    GameObject& ball = addBall("ball", 0, 0);
    GameObject& cushion = addBox("cushion", {1, 0, kBallDepth}, {0.5f, 4, 1});
    recorder(cushion);
    // Contact would come at x = 1 - 0.25 - 0.18 = 0.57, the cushion's half width and the ball's
    // radius taken off its centre.
    body(ball).setVelocity({4, 0, 0});
    auto& killer = ball.addComponent<DestroyAt>();
    killer.victim = &cushion;
    killer.atStep = 10;  // 0.24 short of the cushion, which it would reach within the next few steps
    runSeconds(1);
    EXPECT_TRUE(recorder(ball).contacts.empty());
    // At 4 units/s the ball ends near 4; getting past 3 is possible only if nothing stood in its
    // way.
    EXPECT_GT(ball.transform().position().x, 3);
    // The ray runs along the ball's own path, so it may meet the ball further out. What it must
    // not meet is the cushion.
    auto hit = physics.raycast({0, 0, kBallDepth}, {1, 0, 0}, 15);
    EXPECT_TRUE(!hit || hit->gameObject().name() == "ball");
}

TEST_F(LifecycleTest, AnObjectDestroyedByANotificationHearsNothingMore) {
    GameObject& pocket = addSphereTrigger("pocket", {0, 0, kBallDepth}, 0.3f);
    pocket.addComponent<DestroyOnEnter>();
    recorder(pocket);
    GameObject& ball = addBall("ball", -1, 0);
    recorder(ball);
    body(ball).setVelocity({3, 0, 0});
    runSeconds(1);
    EXPECT_EQ(recorder(pocket).triggerEnters, std::vector<std::string>{"ball"});
    // The ball was heading out of the far side of the pocket, but it is gone before that, and its
    // removal is not reported as an exit either.
    EXPECT_TRUE(recorder(pocket).triggerExits.empty());
    EXPECT_EQ(scene().find("ball"), nullptr);
}

TEST_F(LifecycleTest, ADeactivatedBallLeavesAndComesBackWithItsMotion) {
    GameObject& ball = addBall("ball", 0, 0);
    GameObject& wall = addBox("wall", {3, 0, kBallDepth}, {0.5f, 4, 1});
    body(ball).setVelocity({2, 0, 0});
    runSteps(10);
    ball.setActive(false);
    // Starts behind the ball and runs through the spot where it stopped. An active ball would be
    // hit first, so reaching the wall shows that it has left the world.
    auto hit = physics.raycast({-1, 0, kBallDepth}, {1, 0, 0}, 15);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "wall");
    Vector3 leftAt = ball.transform().position();
    runSeconds(0.5f);
    // Compared exactly, not within a tolerance: an inactive ball must not drift at all.
    EXPECT_EQ(ball.transform().position(), leftAt);

    ball.setActive(true);
    // The velocity from before the deactivation is kept and restored, not reset to zero.
    EXPECT_NEAR(body(ball).velocity().x, 2, 1e-4f);
    // The ball touches the wall at 3 - 0.25 - 0.18 = 2.57, which two seconds at 2 units/s reach
    // with time to spare.
    runSeconds(2);
    EXPECT_EQ(recorder(ball).contacts, std::vector<std::string>{"wall"});
    EXPECT_EQ(recorder(wall).contacts, std::vector<std::string>{"ball"});
}

TEST_F(LifecycleTest, SettingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    GameObject& ball = addBall("ball", 0, 0);
    body(ball).setVelocity({1.2f, 0.6f, 0});
    runSteps(5);
    ball.transform().setPosition({-3, 2, kBallDepth});
    runSteps(12);
    const float t = 12 * engine.time().fixedDeltaTime();
    // The travel is counted from the new place: 12 steps at the old velocity, with nothing carried
    // over from the path before the teleport.
    EXPECT_TRUE(approximately(ball.transform().position(), {-3 + 1.2f * t, 2 + 0.6f * t, kBallDepth}, 1e-4f))
        << ball.transform().position();
    EXPECT_TRUE(approximately(body(ball).velocity(), {1.2f, 0.6f, 0}, 1e-4f));
}

TEST_F(LifecycleTest, MovePositionOnADynamicBodyPutsItThere) {
    GameObject& ball = addBall("ball", 0, 0);
    body(ball).movePosition({1, 1, kBallDepth});
    runSteps(1);
    EXPECT_TRUE(approximately(ball.transform().position(), {1, 1, kBallDepth}, 1e-5f));
}

TEST_F(LifecycleTest, CopiesOfATemplateCollideOnTheirOwn) {
    // Five units off the cue ball's line along y = 0, so a hit on "template" can only mean the
    // copy.
    GameObject& original = addBall("template", 0, 5);
    // Gives the original a motion of its own, to show that instantiate does not pass it on.
    body(original).setVelocity({0.1f, 0, 0});
    GameObject& copy = scene().instantiate(original, Vector3{2, 0, kBallDepth});
    GameObject& cue = addBall("cue", 0, 0);
    ASSERT_NE(copy.getComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(body(copy).mass(), kBallMass);
    EXPECT_EQ(body(copy).constraints(), RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(body(copy).velocity(), Vector3::zero());  // a copy starts at rest
    body(cue).setVelocity({3, 0, 0});
    runSeconds(1);
    EXPECT_EQ(recorder(cue).contacts, std::vector<std::string>{"template"});  // the copy keeps the name
    // The cue ball comes in at 3 and hands most of that to the copy, so the copy has a working
    // body with the right mass.
    EXPECT_GT(body(copy).velocity().x, 2);
    EXPECT_NEAR(original.transform().position().y, 5, 1e-5f);
}

TEST_F(LifecycleTest, ARemovedRigidbodyLeavesAStaticCollider) {
    GameObject& post = addBall("post", 1, 0);
    GameObject& cue = addBall("cue", -1, 0);
    // Lets the body take part in a step before its Rigidbody is removed, so the test covers a
    // change in a running world.
    runSteps(1);
    // Destroys the component alone; the object and its collider stay.
    scene().destroy(*post.getComponent<Rigidbody>());
    body(cue).setVelocity({3, 0, 0});
    runSeconds(1);
    EXPECT_EQ(recorder(cue).contacts, std::vector<std::string>{"post"});
    EXPECT_NEAR(post.transform().position().x, 1, 1e-6f);
    // Turning back tells a static post from a free ball. Against a free ball of equal mass and
    // bounciness 0.95 the cue ball would keep 3 * (1 - 0.95) / 2 = 0.075 and still roll forwards.
    EXPECT_LT(body(cue).velocity().x, 0);
}

TEST_F(LifecycleTest, AColliderWithoutAPhysicsWorldStaysHarmless) {
    // This engine gets no PhysicsWorld, so the velocity is merely remembered and nothing moves the
    // transform.
    Engine bare;
    GameObject& ball = bare.scenes().activeScene().createObject("ball");
    ball.addComponent<SphereCollider>();
    Rigidbody& rb = ball.addComponent<Rigidbody>();
    rb.setVelocity({1, 0, 0});
    bare.run(3);
    EXPECT_EQ(rb.velocity(), (Vector3{1, 0, 0}));
    EXPECT_EQ(ball.transform().position(), Vector3::zero());
}

}  // namespace
}  // namespace pool::engine::testing
