#pragma once
// Where the cue ball may stand: the spots it comes back to, the clearance from the other balls,
// and the placement areas before and after the break.

#include "platform/engine/core/Vector3.h"

#include <vector>

namespace pool::game {

inline constexpr engine::Vector3 kCentreSpot{0, -0.69f, -0.24f};
inline constexpr engine::Vector3 kBreakSpot{-2.9f, -0.69f, -0.24f};
/// Nearest a placed cue ball may come to another ball's centre, in the table plane.
inline constexpr float kCueBallClearance = 0.38f;
inline constexpr float kPlacementMinX = -5.165135860443115f;
inline constexpr float kPlacementMaxXAfterBreak = 5.202874183654785f;
inline constexpr float kPlacementMaxXBeforeBreak = -2.735605001449585f;
inline constexpr float kPlacementMinY = -3.0976219177246094f;
inline constexpr float kPlacementMaxY = 1.804677963256836f;

/// True when some ball's centre is closer than the clearance to p in the table plane.
bool tooCloseToAnyBall(engine::Vector3 p, const std::vector<engine::Vector3>& others);

/// The first point from `start`, going 0.1 towards -x at a time (from the right end of the table
/// again past its left end), that clears every other ball.
engine::Vector3 findClearSpot(engine::Vector3 start, const std::vector<engine::Vector3>& others);

/// p clamped into the placement area (the break area until the break has been judged).
engine::Vector3 clampToPlacementArea(engine::Vector3 p, bool ballsStriked);

}  // namespace pool::game
