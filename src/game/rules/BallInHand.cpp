#include "game/rules/BallInHand.h"

#include <algorithm>
#include <cmath>

namespace pool::game {

using engine::Vector3;

bool tooCloseToAnyBall(Vector3 p, const std::vector<Vector3>& others) {
    for (const Vector3& o : others)
        if (std::hypot(o.x - p.x, o.y - p.y) < kCueBallClearance) return true;
    return false;
}

Vector3 findClearSpot(Vector3 start, const std::vector<Vector3>& others) {
    Vector3 p = start;
    // Each step moves 0.1 left; a table holds few balls, so this ends within a few hundred steps.
    for (int guard = 0; guard < 10000 && tooCloseToAnyBall(p, others); ++guard) p.x -= 0.1f;
    return p;
}

Vector3 clampToPlacementArea(Vector3 p, bool ballsStriked) {
    const float maxX = ballsStriked ? kPlacementMaxXAfterBreak : kPlacementMaxXBeforeBreak;
    return {std::clamp(p.x, kPlacementMinX, maxX), std::clamp(p.y, kPlacementMinY, kPlacementMaxY), p.z};
}

}  // namespace pool::game
