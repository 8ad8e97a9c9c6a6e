#include "game/ai/ShotChoice.h"

#include "game/rules/BallInHand.h"
#include "game/rules/LockZPosition.h"
#include "game/rules/RefereeRules.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/screens/CallPocketButtonController.h"
#include "game/state/GameManager.h"
#include "game/table/AimMath.h"
#include "platform/engine/core/GameObject.h"

#include <cmath>

namespace pool::game {

namespace {

constexpr float kAimPointDistance = 3.0f;

// The object balls on the table, each marked whether the player on turn may hit it first.
std::vector<PlannerBall> ballsOnTable(const GameManager& gm, bool groupDone) {
    std::vector<PlannerBall> balls;
    for (std::size_t n = 1; n < gm.balls.size(); ++n) {
        engine::GameObject* ball = gm.balls[n];
        auto* sensor = ball ? ball->getComponent<LockZPosition>() : nullptr;
        if (!ball || !ball->activeSelf() || !sensor || !sensor->ballActive) continue;
        const int number = static_cast<int>(n);
        bool legal = number != 8;
        if (gm.playersHaveTypes) legal = groupDone ? number == 8 : firstBallAllowed(number, gm.ownSolids) && number != 8;
        balls.push_back({number, ball->transform().position(), legal});
    }
    return balls;
}

TableGeometry matchTable(bool ballsStriked) {
    TableGeometry table;
    table.pockets = layout::kPockets;
    table.ballDiameter = layout::kBallDiameter;
    table.placementMinX = kPlacementMinX;
    table.placementMaxX = ballsStriked ? kPlacementMaxXAfterBreak : kPlacementMaxXBeforeBreak;
    table.placementMinY = kPlacementMinY;
    table.placementMaxY = kPlacementMaxY;
    table.placementClearance = kCueBallClearance;
    return table;
}

}  // namespace

std::optional<PlayerShot> choosePlayerShot(const PlannerSkill& skill, engine::Random& random, int shotIndex) {
    const GameManager& gm = GameManager::Instance();
    if (gm.balls.empty() || !gm.balls[0]) return std::nullopt;
    const bool groupDone = gm.playersHaveTypes && groupCleared(gm.ownSolids, gm.solidPoted, gm.stripedPoted);
    const std::vector<PlannerBall> balls = ballsOnTable(gm, groupDone);
    const TableGeometry table = matchTable(gm.ballsStriked);
    PlayerShot shot;
    engine::Vector3 cueBall = gm.balls[0]->transform().position();
    // The break is played from where the cue ball stands.
    if (gm.hasCueInHand && gm.ballsStriked && skill.placesCueBall) {
        shot.placeCueBall = placeCueBall(balls, table);
        if (shot.placeCueBall) cueBall = *shot.placeCueBall;
    }
    const PlannedShot planned = planShot(cueBall, balls, table, skill, random);
    if (shot.placeCueBall) {
        // A point on the aim, so that the aim holds from where the ball actually comes to stand.
        const float a = planned.angleDegrees / 57.29578f;
        shot.aimAt = cueBall + engine::Vector3{std::cos(a), std::sin(a), 0} * kAimPointDistance;
    } else {
        shot.angle = planned.angleDegrees;
    }
    shot.power = gm.ballsStriked ? planned.power : 1.0f;  // break hard
    if (shotIndex % 4 == 3) shot.spin = {0, -0.6f, 0};    // now and then a little draw
    // A careful player holds the cue ball back on the 8, so that it does not follow it in.
    if (planned.target == 8 && skill.placesCueBall) shot.spin = {0, -0.6f, 0};
    if (planned.pocket > 0 && pocketCallRequired(gm)) shot.callPocket = planned.pocket;
    return shot;
}

}  // namespace pool::game
