/*
 * Checks the layout constants of the match scene against one another, without an engine or a
 * loaded scene. Spots, placement limits, rack, cushion faces and pockets depend on each other, so
 * changing one alone can fail here.
 */
#include "game/scenes/GameSceneLayout.h"

#include "game/table/RackLayout.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using namespace layout;

TEST(GameSceneLayout, SpotsLieInTheirPlacementAreas) {
    EXPECT_LT(kBreakSpot.x, kPlacementMaxXBeforeBreak);
    EXPECT_GT(kBreakSpot.x, kPlacementMinX);
    EXPECT_GT(kCentreSpot.y, kPlacementMinY);
    EXPECT_LT(kCentreSpot.y, kPlacementMaxY);
    EXPECT_FLOAT_EQ(kCentreSpot.z, kBallDepth);
    EXPECT_FLOAT_EQ(kBreakSpot.z, kBallDepth);
}

TEST(GameSceneLayout, TheRackFitsOnTheTableClearOfTheCushions) {
    for (auto slot : initialRackSlots()) {
        const auto p = rackSlotPosition(slot, kRackApex, kBallDiameter);
        EXPECT_LT(p.x + kBallRadius, kCushionRight);
        EXPECT_GT(p.y - kBallRadius, kCushionBottom);
        EXPECT_LT(p.y + kBallRadius, kCushionTop);
    }
    // The gap between the apex ball's centre and the furthest cue ball centre exceeds one
    // diameter, so a cue ball placed at the limit cannot touch the rack.
    EXPECT_GT(kRackApex.x - kBallDiameter, kPlacementMaxXBeforeBreak);
}

TEST(GameSceneLayout, BallSizeAgreesWithThePlacementClearance) {
    // A placed cue ball 0.38 from another ball's centre never overlaps it.
    EXPECT_LT(kBallDiameter, kCueBallClearance);
}

TEST(GameSceneLayout, PocketsSitOutsideTheCushionFaces) {
    for (const auto& p : kPockets) {
        EXPECT_TRUE(p.y > kCushionTop || p.y < kCushionBottom);
    }
}

}  // namespace
}  // namespace pool::game
