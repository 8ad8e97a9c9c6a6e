#include "game/table/ClothModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pool::game {
namespace {

using engine::Vector3;

constexpr float kRadius = 0.18f;
constexpr float kDt = 1.0f / 120.0f;
const ClothConstants kCloth;

BallMotion runUntilRolling(BallMotion m) {
    for (int i = 0; i < 1000 && slipVelocity(m, kRadius).magnitude() > 1e-4f; ++i) m = applyCloth(m, kRadius, kDt);
    return m;
}

BallMotion run(BallMotion m, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) m = applyCloth(m, kRadius, kDt);
    return m;
}

TEST(ClothModel, StunShotEndsRollingAtFiveSevenths) {
    // A ball struck at its centre slides without spin; friction brings it to roll at 5/7 v.
    BallMotion m{{10, 0, 0}, {}};
    m = runUntilRolling(m);
    EXPECT_NEAR(m.velocity.x, 10.0f * 5 / 7, 0.02f);
    EXPECT_NEAR(slipVelocity(m, kRadius).magnitude(), 0, 1e-3f);
    EXPECT_NEAR(m.angularVelocity.y, -m.velocity.x / kRadius, 1e-2f);
}

TEST(ClothModel, SlidingLastsAsLongAsBilliardsPhysicsSays) {
    // The slip decays at 7/2 mu g: 10 units/s of slip take 10 / (3.5 * 0.2 * 61.7) s.
    const float expected = 10.0f / (3.5f * kCloth.slidingFriction * kCloth.gravity);
    BallMotion m{{10, 0, 0}, {}};
    float t = 0;
    while (slipVelocity(m, kRadius).magnitude() > 1e-3f && t < 2) {
        m = applyCloth(m, kRadius, kDt);
        t += kDt;
    }
    EXPECT_NEAR(t, expected, 2 * kDt);
}

TEST(ClothModel, RollingDeceleration) {
    BallMotion m{{5, 0, 0}, {0, -5 / kRadius, 0}};
    m = run(m, 2.0f);
    const float decel = (5 - m.velocity.x) / 2.0f;
    EXPECT_NEAR(decel, kCloth.rollingFriction * kCloth.gravity, 0.02f);
    m = run(m, 20.0f);
    EXPECT_EQ(m.velocity.x, 0);
    EXPECT_EQ(m.angularVelocity.y, 0);
}

TEST(ClothModel, BackSpinDrawsTheBallBack) {
    // A ball stopped by a full hit keeps its back spin; the cloth turns it into a draw.
    BallMotion m{{0, 0, 0}, {0, 30, 0}};
    m = runUntilRolling(m);
    EXPECT_NEAR(m.velocity.x, -30 * kRadius * 2 / 7, 0.02f);
}

TEST(ClothModel, SpinAboutTheVerticalDecays) {
    BallMotion m{{}, {0, 0, 20}};
    m = run(m, 1.0f);
    EXPECT_NEAR(m.angularVelocity.z, 20 - kCloth.spinDeceleration, 0.1f);
    m = run(m, 3.0f);
    EXPECT_EQ(m.angularVelocity.z, 0);
}

TEST(ClothModel, SidewaysMotionRollsTheSameWay) {
    BallMotion m{{0, 7, 0}, {}};
    m = runUntilRolling(m);
    EXPECT_NEAR(m.velocity.x, 0, 1e-4f);
    EXPECT_NEAR(m.angularVelocity.x, m.velocity.y / kRadius, 1e-2f);
}

}  // namespace
}  // namespace pool::game

namespace pool::game {
namespace {

// The cue ball just after an ideal collision at cut angle `cutDegrees` with the object ball:
// it keeps the velocity along the tangent and (1 - e) / 2 of the part along the line of centres,
// and all of its spin (the contact between balls is nearly frictionless).
BallMotion afterHit(BallMotion before, float cutDegrees, float e) {
    const float c = cutDegrees / 57.29578f;
    const Vector3 n{std::cos(c), std::sin(c), 0};  // line of centres
    const float along = Vector3::dot(before.velocity, n);
    BallMotion after = before;
    after.velocity = before.velocity - n * along + n * (along * (1 - e) / 2);
    return after;
}

float degreesOf(Vector3 v) { return std::atan2(v.y, v.x) * 57.29578f; }

TEST(ClothModelBilliards, ThirtyDegreeRuleForARollingCueBall) {
    // A rolling cue ball leaves a half-ball hit about 30 degrees off its line (33.7 in theory).
    const float v = 8;
    BallMotion rolling{{v, 0, 0}, {0, -v / kRadius, 0}};
    BallMotion m = runUntilRolling(afterHit(rolling, 30, 1));
    EXPECT_NEAR(std::fabs(degreesOf(m.velocity)), 33.7f, 1.5f);
    // The rule holds roughly over the usual range of cuts.
    for (float cut : {20.0f, 40.0f}) {
        BallMotion r = runUntilRolling(afterHit(rolling, cut, 1));
        EXPECT_NEAR(std::fabs(degreesOf(r.velocity)), 30, 6) << cut;
    }
}

TEST(ClothModelBilliards, FullHitStopsDrawsOrFollows) {
    const float v = 8, e = 0.95f;
    struct Case {
        const char* name;
        float spinY;      // about -y is forward roll
        float expected;   // the cue ball's final roll along +x
    } cases[] = {
        {"stun: a stop shot keeps (1 - e) / 2", 0, v * (1 - e) / 2 * 5 / 7},
        {"rolling: follows at 2/7", -v / kRadius, (v * (1 - e) / 2 * 5 / 7) + 2.0f / 7 * v},
        {"back spin: draws back", 1.5f * v / kRadius, (v * (1 - e) / 2 * 5 / 7) - 2.0f / 7 * 1.5f * v},
    };
    for (const auto& c : cases) {
        BallMotion m = runUntilRolling(afterHit({{v, 0, 0}, {0, c.spinY, 0}}, 0, e));
        EXPECT_NEAR(m.velocity.x, c.expected, 0.05f) << c.name;
        EXPECT_NEAR(m.velocity.y, 0, 1e-4f) << c.name;
    }
}

}  // namespace
}  // namespace pool::game
