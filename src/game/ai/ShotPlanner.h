#pragma once
// How a computer player chooses a shot: the ghost-ball aim at a legal ball and a pocket, with a
// clear path for both balls, and a pull of the slider that gets the object ball there. A skill
// says how well it chooses among the open shots and how exactly it aims and pulls.

#include "platform/engine/core/Vector3.h"

#include <array>
#include <optional>
#include <vector>

namespace pool::engine {
class Random;
}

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
    /// Where a cue ball in hand may be put, and how near another ball's centre.
    float placementMinX = -5, placementMaxX = 5, placementMinY = -3, placementMaxY = 1.8f;
    float placementClearance = 0.38f;
};

/// How a player chooses and plays: errors are standard deviations.
struct PlannerSkill {
    enum class Choice {
        Best,   // the open shot with the best score
        Noisy,  // the best score after a random error of `choiceError` on each
        Any,    // any open shot, all alike
    };
    Choice choice = Choice::Best;
    float choiceError = 0;       // of a shot's score, with Noisy
    float aimErrorDegrees = 0;   // of the cue's direction
    float powerError = 0;        // of the pull, as a share of it
    bool placesCueBall = false;  // with the cue ball in hand, puts it where a straight shot is open
};

/// Levels 1 (weakest) to 3 (strongest) of the computer opponent; 0 or less aims exactly.
PlannerSkill skillOfLevel(int level);

/// Every pocketing shot open from `cueBall`, best score first.
std::vector<PlannedShot> openShots(engine::Vector3 cueBall, const std::vector<PlannerBall>& balls,
                                   const TableGeometry& table);

/// Where to put a cue ball in hand for the best straight shot, if there is room for one.
std::optional<engine::Vector3> placeCueBall(const std::vector<PlannerBall>& balls, const TableGeometry& table);

/// The best pocketing shot, or a plain hit of the nearest legal ball when none is open.
PlannedShot planShot(engine::Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table);

/// The shot a player of `skill` chooses and plays, its errors drawn from `random`.
PlannedShot planShot(engine::Vector3 cueBall, const std::vector<PlannerBall>& balls, const TableGeometry& table,
                     const PlannerSkill& skill, engine::Random& random);

/// Direction in degrees from a to b in the table plane.
float directionDegrees(engine::Vector3 from, engine::Vector3 to);

}  // namespace pool::game
