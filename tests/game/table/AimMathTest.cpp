#include "game/table/AimMath.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using engine::Vector3;

TEST(AimMath, AngleBetweenThreePointsTable) {
    struct Case {
        Vector3 a, b, c;
        float expected;
    } cases[] = {
        {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, 270},  // not folded into 0..180
        {{0, 1, 0}, {0, 0, 0}, {0, -1, 0}, 180},
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0},
        {{-1, 0, 0}, {0, 0, 0}, {0, -1, 0}, 90},
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 270},
        {{1, 1, 5}, {0, 0, -3}, {1, 0, 9}, 45},          // depth is ignored
    };
    for (const auto& c : cases) EXPECT_NEAR(angleBetweenThreePoints(c.a, c.b, c.c), c.expected, 0.05f);
}

TEST(AimMath, ObjectLineLengthGrowsWithTheCueAim) {
    const Vector3 ghost{0, 0, kGuideDepth};
    const Vector3 object{0.36f, 0, 0};
    const Vector3 cueBall{-2, 0, kGuideDepth};
    auto aim0 = guideLines(cueBall, ghost, object, 0);
    auto aim8 = guideLines(cueBall, ghost, object, 8);
    EXPECT_NEAR(Vector3::distance(aim0.objectStart, aim0.objectEnd), 3 * 0.36f, 1e-4f);
    EXPECT_NEAR(Vector3::distance(aim8.objectStart, aim8.objectEnd), 5 * 0.36f, 1e-4f);
    EXPECT_FLOAT_EQ(aim0.objectEnd.z, kGuideDepth);
}

TEST(AimMath, TangentLineRunsAwayFromTheIncomingCueBall) {
    const Vector3 object{0.25f, 0.25f, 0};
    const Vector3 ghost{0, 0, kGuideDepth};
    // Cue ball coming from the left and below: the object goes up-right, the cue ball deflects
    // along the tangent on the far side, down-right.
    for (Vector3 cueBall : {Vector3{-2, 0, kGuideDepth}, Vector3{0, -2, kGuideDepth}}) {
        auto g = guideLines(cueBall, ghost, object, 0);
        const Vector3 tangent = g.tangentEnd - g.tangentStart;
        const Vector3 path = g.objectEnd - g.objectStart;
        EXPECT_NEAR(Vector3::dot(tangent, path), 0, 1e-4f);
        const Vector3 incoming = ghost - cueBall;
        EXPECT_GT(Vector3::dot(tangent, incoming), 0) << cueBall;
    }
}

TEST(AimMath, FirstBallAllowedByGroup) {
    EXPECT_TRUE(firstBallAllowed(8, true));
    EXPECT_TRUE(firstBallAllowed(8, false));
    EXPECT_TRUE(firstBallAllowed(3, true));
    EXPECT_FALSE(firstBallAllowed(3, false));
    EXPECT_TRUE(firstBallAllowed(12, false));
    EXPECT_FALSE(firstBallAllowed(12, true));
}

TEST(AimMath, BallNumbersFromTags) {
    EXPECT_EQ(ballNumberFromTag("Ball15"), 15);
    EXPECT_EQ(ballNumberFromTag("Ball1"), 1);
    EXPECT_EQ(ballNumberFromTag("WhiteBall"), -1);
    EXPECT_EQ(ballNumberFromTag("bumper"), -1);
    EXPECT_EQ(ballNumberFromTag("Ball"), -1);
    EXPECT_EQ(ballNumberFromTag("Ball7x"), -1);
}

TEST(AimMath, DragTurnsTheCueConsistentlyAroundTheBall) {
    const Vector3 ball{0, 0, 0};
    // Moving right above the ball and moving left below it circle the same way.
    const float above = cueTurnFromDrag(2, 0, {0, 1, 0}, ball, {0, 1, 0});
    const float below = cueTurnFromDrag(-2, 0, {0, -1, 0}, ball, {0, -1, 0});
    EXPECT_LT(above, 0);
    EXPECT_LT(below, 0);
    // Slow drags turn by the smallest factor, fast ones by at most 6.
    EXPECT_FLOAT_EQ(cueTurnFromDrag(1, 0, {0, -1, 0}, ball, {0, -1, 0}), 0.075f);
    EXPECT_FLOAT_EQ(cueTurnFromDrag(1, 0, {0, -1, 0}, ball, {5, 5, 0}), 6.0f);
}

}  // namespace
}  // namespace pool::game
