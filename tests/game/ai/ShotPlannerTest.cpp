#include "game/ai/ShotPlanner.h"

#include "game/scenes/GameSceneLayout.h"
#include "platform/engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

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


// A cue ball with two object balls that each have open pockets: several shots to choose from.
struct OpenTable {
    Vector3 cue{-3, -0.69f, 0};
    std::vector<PlannerBall> balls{{3, {0, 0.4f, 0}, true}, {11, {2.5f, -1.2f, 0}, true}};
};

// How far from the exact aim a level's shots go, over many draws of its errors (counting the
// draws that chose the best shot, whose exact aim is known).
float meanAimError(int level) {
    OpenTable t;
    const PlannedShot exact = planShot(t.cue, t.balls, table());
    engine::Random random(11);
    float total = 0;
    int counted = 0;
    for (int i = 0; i < 600; ++i) {
        PlannedShot s = planShot(t.cue, t.balls, table(), skillOfLevel(level), random);
        if (s.target != exact.target || s.pocket != exact.pocket) continue;
        total += std::abs(s.angleDegrees - exact.angleDegrees);
        ++counted;
    }
    return counted ? total / counted : 0;
}

TEST(ShotPlannerSkill, AnExactPlayerPlaysTheBestShotWithoutError) {
    OpenTable t;
    engine::Random random(5);
    const PlannedShot best = planShot(t.cue, t.balls, table());
    for (int i = 0; i < 20; ++i) {
        PlannedShot s = planShot(t.cue, t.balls, table(), skillOfLevel(0), random);
        EXPECT_EQ(s.target, best.target);
        EXPECT_EQ(s.pocket, best.pocket);
        EXPECT_FLOAT_EQ(s.angleDegrees, best.angleDegrees);
        EXPECT_FLOAT_EQ(s.power, best.power);
    }
}

TEST(ShotPlannerSkill, HigherLevelsAimCloser) {
    const float one = meanAimError(1), two = meanAimError(2), three = meanAimError(3);
    EXPECT_GT(one, two);
    EXPECT_GT(two, three);
    EXPECT_LT(three, 0.2f);
}

TEST(ShotPlannerSkill, TheStrongestLevelChoosesTheBestShotAndTheWeakestAnyOpenOne) {
    OpenTable t;
    ASSERT_GT(openShots(t.cue, t.balls, table()).size(), 2u);
    const PlannedShot best = planShot(t.cue, t.balls, table());
    engine::Random random(3);
    std::set<std::pair<int, int>> weakChoices;
    int strongBest = 0;
    for (int i = 0; i < 200; ++i) {
        PlannedShot strong = planShot(t.cue, t.balls, table(), skillOfLevel(3), random);
        strongBest += strong.target == best.target && strong.pocket == best.pocket;
        PlannedShot weak = planShot(t.cue, t.balls, table(), skillOfLevel(1), random);
        weakChoices.insert({weak.target, weak.pocket});
    }
    EXPECT_EQ(strongBest, 200);
    EXPECT_EQ(weakChoices.size(), openShots(t.cue, t.balls, table()).size());
}

TEST(ShotPlannerSkill, ThePullStaysOnTheSlider) {
    OpenTable t;
    engine::Random random(9);
    for (int i = 0; i < 300; ++i) {
        PlannedShot s = planShot(t.cue, t.balls, table(), skillOfLevel(1), random);
        EXPECT_GE(s.power, 0.0f);
        EXPECT_LE(s.power, 1.0f);
    }
}

}  // namespace
}  // namespace pool::game
