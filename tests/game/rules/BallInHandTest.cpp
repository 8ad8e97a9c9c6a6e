#include "game/rules/BallInHand.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using engine::Vector3;

TEST(BallInHand, CentreSpotFreeStaysThere) {
    EXPECT_EQ(findClearSpot(kCentreSpot, {{3, 0, 0}}), kCentreSpot);
}

TEST(BallInHand, ABallOnTheSpotPushesTheCueBallLeftInTenths) {
    // A ball on the centre spot: the first clear point is 0.4 to the left.
    Vector3 p = findClearSpot(kCentreSpot, {kCentreSpot});
    EXPECT_NEAR(p.x, -0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, kCentreSpot.y);
    // A second ball at the first clear point pushes it on, and the search restarts from ball 1.
    Vector3 q = findClearSpot(kCentreSpot, {kCentreSpot, {-0.45f, -0.69f, 0}});
    EXPECT_GE(std::hypot(q.x + 0.45f, 0), kCueBallClearance);
    EXPECT_NEAR(q.x, -0.9f, 1e-4f);
}

TEST(BallInHand, AWalkPastTheLeftEndOfTheTableGoesOnFromItsRightEnd) {
    // Balls every 0.3 along the line from the break spot to the left cushion: no room there.
    std::vector<Vector3> row;
    for (float x = kBreakSpot.x; x > kPlacementMinX - 0.3f; x -= 0.3f) row.push_back({x, kBreakSpot.y, 0});
    const Vector3 p = findClearSpot(kBreakSpot, row);
    EXPECT_GE(p.x, kPlacementMinX);
    EXPECT_LE(p.x, kPlacementMaxXAfterBreak);
    EXPECT_GT(p.x, kBreakSpot.x) << "the walk went on from the right end of the table";
    EXPECT_FALSE(tooCloseToAnyBall(p, row));
}

TEST(BallInHand, PlacementAreaBeforeAndAfterTheBreak) {
    EXPECT_FLOAT_EQ(clampToPlacementArea({0, 0, -0.24f}, false).x, kPlacementMaxXBeforeBreak);
    EXPECT_FLOAT_EQ(clampToPlacementArea({9, 0, -0.24f}, true).x, kPlacementMaxXAfterBreak);
    Vector3 low = clampToPlacementArea({-9, -9, -0.24f}, true);
    EXPECT_FLOAT_EQ(low.x, kPlacementMinX);
    EXPECT_FLOAT_EQ(low.y, kPlacementMinY);
    EXPECT_FLOAT_EQ(low.z, -0.24f);
    EXPECT_FLOAT_EQ(clampToPlacementArea({0, 5, 0}, true).y, kPlacementMaxY);
}

TEST(BallInHand, ClearanceIsMeasuredInTheTablePlane) {
    EXPECT_TRUE(tooCloseToAnyBall({0, 0, 0}, {{0.37f, 0, 5}}));
    EXPECT_FALSE(tooCloseToAnyBall({0, 0, 0}, {{0.39f, 0, 0}}));
}

}  // namespace
}  // namespace pool::game
