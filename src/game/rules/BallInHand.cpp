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
    // Each step moves 0.1 left; past the left end of the table the walk goes on from the right end
    // of the same line, so the ball never lands in a cushion. A table holds few balls, so this ends
    // within a few hundred steps.
    for (int guard = 0; guard < 10000 && tooCloseToAnyBall(p, others); ++guard) {
        p.x -= 0.1f;
        if (p.x < kPlacementMinX) p.x = kPlacementMaxXAfterBreak;
    }
    return p;
}

Vector3 clampToPlacementArea(Vector3 p, bool ballsStriked) {
    const float maxX = ballsStriked ? kPlacementMaxXAfterBreak : kPlacementMaxXBeforeBreak;
    return {std::clamp(p.x, kPlacementMinX, maxX), std::clamp(p.y, kPlacementMinY, kPlacementMaxY), p.z};
}

}  // namespace pool::game
