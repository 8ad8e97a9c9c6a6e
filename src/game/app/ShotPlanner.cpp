/*
 * Chooses a shot by trying each legal ball with each of the six pockets. For each pair it places
 * the ghost ball, drops thin cuts and blocked paths, and scores the rest by straightness and short
 * distances; powerFor then sets the pull for the best. With no open pair it plays at the nearest
 * legal ball.
 */
#include "game/app/ShotPlanner.h"

#include <algorithm>
#include <cmath>

namespace pool::game {

using engine::Vector3;

namespace {

Vector3 flat(Vector3 v) { return {v.x, v.y, 0}; }

// Projects p on the segment and clamps to its ends; when a and b coincide, t is 0 and the distance
// to a results.
float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = flat(b - a);
    const float lengthSq = Vector3::dot(ab, ab);
    float t = lengthSq > 0 ? Vector3::dot(flat(p - a), ab) / lengthSq : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return (flat(a) + ab * t - flat(p)).magnitude();
}

bool pathClear(Vector3 a, Vector3 b, const std::vector<PlannerBall>& balls, int ignore, float clearance) {
    for (const auto& ball : balls)
        if (ball.number != ignore && distanceToSegment(ball.position, a, b) < clearance) return false;
    return true;
}

// Works back from the pocket: the speed to roll that far plus 2 in reserve, divided by the cut's
// cosine because a thin hit passes on less. With distances 4 and 3, a straight shot and the
// default table, the strike speed is about 6.3 and the power about 0.23.
float powerFor(float cueDistance, float objectDistance, float cutCos, const TableGeometry& t) {
    const float objectSpeed = std::sqrt(2 * t.rollingDeceleration * objectDistance) + 2.0f;
    const float contactSpeed = objectSpeed / std::max(cutCos, 0.3f);
    // Sliding costs more than rolling; count the cue ball's run at five times the rolling loss.
    const float strikeSpeed = std::sqrt(contactSpeed * contactSpeed + 10 * t.rollingDeceleration * cueDistance);
    return std::clamp(1.4f * strikeSpeed / t.maxCueBallSpeed, 0.12f, 0.9f);
}

}  // namespace

// Ranges from -180 to 180; the factor is 180 / pi.
float directionDegrees(Vector3 from, Vector3 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

PlannedShot planShot(Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table) {
    const float d = table.ballDiameter;
    std::optional<PlannedShot> best;
    float bestScore = -1e9f;
    const PlannerBall* nearest = nullptr;
    for (const auto& target : balls) {
        if (!target.legalTarget) continue;
        if (!nearest || Vector3::distance(flat(target.position), flat(cueBall)) <
                            Vector3::distance(flat(nearest->position), flat(cueBall)))
            nearest = &target;
        for (int k = 0; k < 6; ++k) {
            const Vector3 pocket = table.pockets[k];
            const Vector3 toPocket = flat(pocket - target.position).normalized();
            // The cue ball's centre at contact, one diameter behind the target on the pocket's
            // line.
            const Vector3 ghost = target.position - toPocket * d;
            const Vector3 toGhost = flat(ghost - cueBall);
            const float cueDistance = toGhost.magnitude();
            if (cueDistance < 1e-3f) continue;
            const float cutCos = Vector3::dot(toGhost / cueDistance, toPocket);
            // Drops cuts beyond about 70 degrees, and pockets that lie back towards the cue ball,
            // where the cosine is negative.
            if (cutCos < 0.35f) continue;
            if (!pathClear(cueBall, ghost, balls, target.number, d * 0.98f)) continue;
            if (!pathClear(target.position, pocket, balls, target.number, d * 0.98f)) continue;
            const float objectDistance = flat(pocket - target.position).magnitude();
            // At distances 4 and 3 a straight shot scores 3 - 0.6 - 0.6 = 1.8, a 60 degree cut
            // 0.3.
            const float score = 3 * cutCos - 0.15f * cueDistance - 0.2f * objectDistance;
            if (score <= bestScore) continue;
            bestScore = score;
            best = PlannedShot{directionDegrees(cueBall, ghost), powerFor(cueDistance, objectDistance, cutCos, table),
                               k + 1, target.number};
        }
    }
    if (best) return *best;
    // Without any legal ball the angle and target stay 0.
    PlannedShot safety;
    if (nearest) {
        safety.angleDegrees = directionDegrees(cueBall, nearest->position);
        safety.target = nearest->number;
    }
    safety.power = 0.45f;
    return safety;
}

}  // namespace pool::game
