#include "game/app/ShotPlanner.h"

#include "game/scenes/GameSceneLayout.h"

#include <gtest/gtest.h>

namespace pool::game {
namespace {

using engine::Vector3;

TableGeometry table() {
    TableGeometry t;
    t.pockets = layout::kPockets;
    return t;
}

TEST(ShotPlanner, StraightInShotAimsThroughTheBallAtThePocket) {
    // Cue ball, object ball and the top-right pocket on one line.
    const Vector3 pocket = table().pockets[2];
    const Vector3 object = pocket - Vector3{2, 1, 0};
    const Vector3 cue = object - Vector3{2, 1, 0};
    PlannedShot s = planShot(cue, {{5, object, true}}, table());
    EXPECT_EQ(s.pocket, 3);
    EXPECT_EQ(s.target, 5);
    EXPECT_NEAR(s.angleDegrees, directionDegrees(cue, pocket), 0.5f);
    EXPECT_GT(s.power, 0.1f);
    EXPECT_LT(s.power, 0.6f);
}

TEST(ShotPlanner, IllegalBallsAreNeverAimedAt) {
    PlannedShot s = planShot({-3, -0.69f, 0}, {{3, {0, -0.69f, 0}, false}, {12, {2, 1, 0}, true}}, table());
    EXPECT_EQ(s.target, 12);
}

TEST(ShotPlanner, ABlockedPathIsNotTaken) {
    const Vector3 cue{-3, -0.69f, 0};
    const Vector3 object{3, -0.69f, 0};
    // A ball sits on the line between the cue ball and the object ball's ghost for every pocket
    // reached from the right-hand side; the planner picks another ball or plays safe.
    PlannedShot s = planShot(cue, {{9, object, true}, {2, {0, -0.69f, 0}, false}}, table());
    if (s.target == 9 && s.pocket != 0) {
        const Vector3 blocker{0, -0.69f, 0};
        const float a = s.angleDegrees / 57.29578f;
        const Vector3 dir{std::cos(a), std::sin(a), 0};
        const Vector3 rel = blocker - cue;
        const float along = Vector3::dot(rel, dir);
        const float off = (rel - dir * along).magnitude();
        EXPECT_GE(off, 0.35f);
    }
}

TEST(ShotPlanner, NoLegalBallGivesASafePull) {
    PlannedShot s = planShot({0, 0, 0}, {}, table());
    EXPECT_EQ(s.pocket, 0);
    EXPECT_GT(s.power, 0);
}

}  // namespace
}  // namespace pool::game
