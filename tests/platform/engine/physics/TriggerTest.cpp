// Trigger volumes: enter and exit once each, told to both sides, decided by the shapes (not their
// bounding boxes), and set off by bodies only.

#include "PhysicsTestScene.h"

#include "platform/engine/core/Quaternion.h"

namespace pool::engine::testing {
namespace {

class TriggerTest : public PhysicsTestScene {};

TEST_F(TriggerTest, ABallRollingThroughAPocketEntersAndLeavesOnce) {
    GameObject& pocket = addSphereTrigger("pocket", {0, 0, kBallDepth}, 0.3f);
    GameObject& ball = addBall("ball", -2, 0);
    body(ball).setVelocity({2, 0, 0});
    runSeconds(2.5f);

    EXPECT_EQ(recorder(pocket).triggerEnters, std::vector<std::string>{"ball"});
    EXPECT_EQ(recorder(pocket).triggerExits, std::vector<std::string>{"ball"});
    EXPECT_EQ(recorder(ball).triggerEnters, std::vector<std::string>{"pocket"});
    EXPECT_EQ(recorder(ball).triggerExits, std::vector<std::string>{"pocket"});
    EXPECT_TRUE(recorder(ball).contacts.empty());
    EXPECT_NEAR(body(ball).velocity().x, 2, 1e-4f);  // a trigger does not push
}

struct OverlapCase {
    const char* name;
    bool box;           // else a sphere of radius 0.3
    float turnDegrees;  // the box's turn about z
    Vector3 ball;       // ball centre (depth added)
    bool overlaps;
};

class TriggerShapeTest : public PhysicsTestScene, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(TriggerShapeTest, OverlapIsDecidedByTheShapes) {
    const OverlapCase& c = GetParam();
    GameObject& volume = scene().createObject("volume");
    volume.transform().setPosition({0, 0, kBallDepth});
    volume.transform().setRotation(Quaternion::fromEulerZ(c.turnDegrees));
    if (c.box) {
        volume.addComponent<BoxCollider>(BoxColliderDef{{0.6f, 0.6f, 1}, {}, true, {}});
    } else {
        volume.addComponent<SphereCollider>(SphereColliderDef{0.3f, {}, true, {}});
    }
    recorder(volume);
    GameObject& ball = addBall("ball", 5, 5);
    runSteps(2);
    ball.transform().setPosition({c.ball.x, c.ball.y, kBallDepth});
    runSteps(3);
    EXPECT_EQ(recorder(volume).triggerEnters.size(), c.overlaps ? 1u : 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerShapeTest,
    ::testing::Values(
        // Sphere pocket r 0.3 and ball r 0.18: they meet when the centres are under 0.48 apart.
        OverlapCase{"sphere, boxes overlap but shapes do not", false, 0, {0.4f, 0.4f, 0}, false},
        OverlapCase{"sphere, shapes overlap on the diagonal", false, 0, {0.3f, 0.3f, 0}, true},
        OverlapCase{"sphere, straight in", false, 0, {0.45f, 0, 0}, true},
        // Box 0.6 wide turned 45 degrees: its corner reaches 0.424 along x, its side is 0.3 away on
        // the diagonal; a ball at (0.42, 0.42) is inside the turned box's bounds but 0.29 from it.
        OverlapCase{"turned box, inside the bounds only", true, 45, {0.42f, 0.42f, 0}, false},
        OverlapCase{"turned box, at its corner", true, 45, {0.55f, 0, 0}, true},
        OverlapCase{"upright box, at its face", true, 0, {0.45f, 0, 0}, true},
        OverlapCase{"upright box, off its corner", true, 0, {0.45f, 0.45f, 0}, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(TriggerTest, AStaticCushionInsideAPocketIsNoNews) {
    GameObject& pocket = addSphereTrigger("pocket", {0, 0, kBallDepth}, 0.3f);
    addBox("cushion", {0.2f, 0, kBallDepth}, {0.3f, 2, 1});
    runSeconds(0.5f);
    EXPECT_TRUE(recorder(pocket).triggerEnters.empty());
}

TEST_F(TriggerTest, APottedBallDropsOutOfThePocketAlongDepth) {
    GameObject& pocket = addSphereTrigger("pocket", {0, 0, kBallDepth}, 0.3f);
    GameObject& ball = addBall("ball", 0, 0);
    runSteps(2);
    ASSERT_EQ(recorder(pocket).triggerEnters.size(), 1u);

    body(ball).setConstraints(RigidbodyConstraints::None);
    body(ball).setVelocity({0.1f, 0, 5});
    runSeconds(0.5f);
    EXPECT_GT(ball.transform().position().z, kBallDepth + 2);
    EXPECT_EQ(recorder(pocket).triggerExits, std::vector<std::string>{"ball"});
    EXPECT_EQ(recorder(pocket).triggerEnters.size(), 1u);
}

TEST_F(TriggerTest, ATriggerCarriedByABodyMovesWithIt) {
    GameObject& carrier = addBall("carrier", -2, 0);
    carrier.addComponent<SphereCollider>(SphereColliderDef{0.5f, {}, true, {}});
    GameObject& post = addBall("post", 0, 1.2f);  // off the carrier's path, within its trigger's reach
    body(carrier).setVelocity({2, 0, 0});
    runSeconds(2);
    EXPECT_TRUE(recorder(post).contacts.empty());
    EXPECT_EQ(recorder(post).triggerEnters.size(), 0u);  // 1.2 apart: 0.5 + 0.18 do not reach

    post.transform().setPosition({body(carrier).position().x + 2, 0.6f, kBallDepth});
    runSeconds(2);
    EXPECT_EQ(recorder(post).triggerEnters, std::vector<std::string>{"carrier"});
    EXPECT_EQ(recorder(post).triggerExits, std::vector<std::string>{"carrier"});
}

}  // namespace
}  // namespace pool::engine::testing
