// Contact-begin notifications: once per new touch, to both objects, with the touch's geometry.

#include "PhysicsTestScene.h"

namespace pool::engine::testing {
namespace {

class ContactTest : public PhysicsTestScene {};

/// Pushes its ball towards +x with a constant force every step.
class Pusher : public Component {
  public:
    float force = 0.5f;
    void fixedUpdate() override { getComponent<Rigidbody>()->addForce({force, 0, 0}); }
};

TEST_F(ContactTest, TwoBallsTellEachOtherOnceWithMirroredGeometry) {
    GameObject& a = addBall("A", -1, 0);
    GameObject& b = addBall("B", 1, 0);
    body(a).setVelocity({3, 0, 0});
    runSeconds(1);

    ASSERT_EQ(recorder(a).contacts, std::vector<std::string>{"B"});
    ASSERT_EQ(recorder(b).contacts, std::vector<std::string>{"A"});
    const Collision& seenByA = recorder(a).collisions[0];
    const Collision& seenByB = recorder(b).collisions[0];
    EXPECT_EQ(seenByA.collider, b.getComponent<Collider>());
    EXPECT_TRUE(approximately(seenByA.normal, {-1, 0, 0}, 1e-3f)) << seenByA.normal;
    EXPECT_TRUE(approximately(seenByB.normal, {1, 0, 0}, 1e-3f)) << seenByB.normal;
    EXPECT_TRUE(approximately(seenByA.relativeVelocity, {3, 0, 0}, 1e-3f)) << seenByA.relativeVelocity;
    EXPECT_TRUE(approximately(seenByB.relativeVelocity, {-3, 0, 0}, 1e-3f));
    EXPECT_NEAR(seenByA.point.x, 1 - kBallRadius, 0.03f);
    EXPECT_GT(body(b).velocity().x, 2.5f);
    EXPECT_LT(std::fabs(body(a).velocity().x), 0.3f);
}

TEST_F(ContactTest, ABallPressedOnACushionIsOneTouchUntilItLeaves) {
    GameObject& ball = addBall("ball", 0, 0);
    // No bounce at all: a bouncing ball pushed on would tap the cushion again and again.
    GameObject& cushion =
        addBox("cushion", {1, 0, kBallDepth}, {0.5f, 4, 1}, false, {0, 0.2f, MaterialCombine::Minimum});
    auto& pusher = ball.addComponent<Pusher>();
    runSeconds(2);  // reaches the cushion and stays pressed on it
    EXPECT_EQ(recorder(ball).contacts, std::vector<std::string>{"cushion"});
    EXPECT_EQ(recorder(cushion).contacts, std::vector<std::string>{"ball"});
    EXPECT_NEAR(body(ball).position().x, 1 - 0.25f - kBallRadius, 0.02f);

    pusher.setEnabled(false);
    ball.transform().setPosition({0, 0, kBallDepth});
    body(ball).setVelocity({2, 0, 0});
    runSeconds(1);
    EXPECT_EQ(recorder(ball).contacts.size(), 2u);
    EXPECT_EQ(recorder(cushion).contacts.size(), 2u);
}

TEST_F(ContactTest, RackedBallsThatAlmostTouchReportNothing) {
    // Rack rows are 0.9 diameters apart and half a diameter across: a gap of about 0.01 between
    // rows, while the balls of one row touch.
    const float d = 2 * kBallRadius;
    GameObject& apex = addBall("apex", 0, 0);
    GameObject& left = addBall("left", 0.9f * d, d / 2);
    GameObject& right = addBall("right", 0.9f * d, -d / 2);
    runSeconds(1);
    EXPECT_TRUE(recorder(apex).contacts.empty());
    EXPECT_EQ(recorder(left).contacts, std::vector<std::string>{"right"});
    EXPECT_EQ(recorder(right).contacts, std::vector<std::string>{"left"});
}

TEST_F(ContactTest, AKinematicBoxPassingAStaticOneTellsNothing) {
    RigidbodyDef def;
    def.isKinematic = true;
    GameObject& paddle = addBox("paddle", {-2, 0, 0}, {0.5f, 0.5f, 0.5f});
    paddle.addComponent<Rigidbody>(def);
    GameObject& wall = addBox("wall", {0, 0, 0}, {0.5f, 2, 2});
    for (int i = 1; i <= 60; ++i) {
        body(paddle).movePosition({-2 + i * 0.07f, 0, 0});
        runSteps(1);
    }
    EXPECT_TRUE(recorder(paddle).contacts.empty());
    EXPECT_TRUE(recorder(wall).contacts.empty());
}

}  // namespace
}  // namespace pool::engine::testing
