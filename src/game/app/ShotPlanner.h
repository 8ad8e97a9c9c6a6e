#pragma once
// How the demo player chooses a shot: the ghost-ball aim at a legal ball and a pocket, with a
// clear path for both balls, and a pull of the slider that gets the object ball there.

#include "platform/engine/core/Vector3.h"

#include <array>
#include <optional>
#include <vector>

namespace pool::game {

/// An object ball as the planner sees it.
struct PlannerBall {
    int number = 0;
    engine::Vector3 position;
    bool legalTarget = false;
};

struct PlannedShot {
    float angleDegrees = 0;  // direction of the cue ball's travel, 0 along +x
    float power = 0.5f;      // the slider's pull ratio
    int pocket = 0;          // 1..6, or 0 for a safety with no pocket in mind
    int target = 0;          // the ball aimed at
};

struct TableGeometry {
    std::array<engine::Vector3, 6> pockets;  // pocket k+1 at index k
    float ballDiameter = 0.36f;
    float maxCueBallSpeed = 38.75f;  // speed of the strongest shot, units per second
    float rollingDeceleration = 0.62f;
};

/// The best pocketing shot, or a plain hit of the nearest legal ball when none is open.
PlannedShot planShot(engine::Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table);

/// Direction in degrees from a to b in the table plane.
float directionDegrees(engine::Vector3 from, engine::Vector3 to);

}  // namespace pool::game
