// The strongest shot the game can make passes through neither a ball nor a cushion, head on or at
// an angle; a shot far beyond it is still held by the sweep of continuous bodies.

#include "PhysicsTestScene.h"

#include <cmath>

namespace pool::engine::testing {
namespace {

/// Remembers the largest x its object reached at the end of any step.
class FarthestX : public Component {
  public:
    float farthest = -1e9f;
    void fixedUpdate() override { farthest = std::max(farthest, transform().position().x); }
};

struct ShotCase {
    const char* name;
    float speedTimesStrongest;  // 1: the game's strongest shot
    bool atBall;                // else at a cushion
    float thickness;            // of the cushion
    float offset;  // of the target across the shot, or the shot's angle off the cushion normal (rad)
};

class TunnellingTest : public PhysicsTestScene, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(TunnellingTest, TheShotIsStopped) {
    const ShotCase& c = GetParam();
    GameObject& cue = addBall("cue", 0, 0);
    auto& watch = cue.addComponent<FarthestX>();
    const float impulse = kStrongestImpulse * c.speedTimesStrongest;
    if (c.atBall) {
        GameObject& target = addBall("target", 2, c.offset);
        // Checked after every step: the centres never come closer than a shallow overlap allows,
        // and head on the cue ball never gets past the ball it hit.
        float closest = 1e9f, leastLead = 1e9f;
        physics.addStepHook([&](float) {
            Vector3 cuePosition = cue.transform().position(), targetPosition = target.transform().position();
            closest = std::min(closest, Vector3::distance(cuePosition, targetPosition));
            leastLead = std::min(leastLead, targetPosition.x - cuePosition.x);
        });
        body(cue).addForce({impulse, 0, 0}, ForceMode::Impulse);
        runSeconds(0.25f);
        EXPECT_EQ(recorder(cue).contacts, std::vector<std::string>{"target"}) << c.name;
        EXPECT_GT(body(target).velocity().x, 0) << c.name;
        EXPECT_GT(closest, 2 * kBallRadius - 0.05f) << c.name;
        if (c.offset < 0.05f) {
            EXPECT_GT(leastLead, 2 * kBallRadius - 0.05f) << c.name;
            EXPECT_GT(body(target).velocity().x, 0.9f * impulse / kBallMass) << c.name;
        }
    } else {
        const float face = 2;
        addBox("cushion", {face + c.thickness / 2, 0, kBallDepth}, {c.thickness, 40, 1});
        Vector3 direction{std::cos(c.offset), std::sin(c.offset), 0};
        body(cue).addForce(direction * impulse, ForceMode::Impulse);
        runSeconds(0.25f);
        EXPECT_EQ(recorder(cue).contacts, std::vector<std::string>{"cushion"}) << c.name;
        EXPECT_LT(watch.farthest, face) << c.name;  // the centre never reaches the cushion
        EXPECT_LT(body(cue).velocity().x, 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, TunnellingTest,
    ::testing::Values(ShotCase{"ball head on", 1, true, 0, 0}, ShotCase{"ball, thin cut", 1, true, 0, 0.3f},
                      ShotCase{"ball, glancing", 1, true, 0, 0.34f},
                      ShotCase{"cushion head on", 1, false, 0.5f, 0},
                      ShotCase{"thin cushion head on", 1, false, 0.05f, 0},
                      ShotCase{"thin cushion at an angle", 1, false, 0.05f, 0.8f},
                      ShotCase{"four times the strongest at a ball", 4, true, 0, 0},
                      ShotCase{"four times the strongest at a thin cushion", 4, false, 0.05f, 0}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(TunnellingScale, TheStrongestShotIsAboutSixtySixUnitsPerSecond) {
    EXPECT_NEAR(kStrongestImpulse / kBallMass, 66, 1);
}

}  // namespace
}  // namespace pool::engine::testing
