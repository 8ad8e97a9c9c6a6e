#pragma once
// The geometry of aiming: the cue's turn from a drag, the guide lines past the ghost ball, and
// which object ball the shooter may hit first.

#include "platform/engine/core/Vector3.h"

#include <string>

namespace pool::game {

/// Depth of the guide lines, over the balls.
inline constexpr float kGuideDepth = -3.0f;

/// Angle in degrees at b between the directions to a and c, from atan2 of x and y differences,
/// in [0, 360); only x and y are used.
float angleBetweenThreePoints(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);

/// Degrees the cue turns in one rotation cycle for a pointer move (dx, dy) at world point p,
/// with the cue ball at b and the previous cycle's pointer at `lastPointer`.
float cueTurnFromDrag(float dx, float dy, engine::Vector3 p, engine::Vector3 b, engine::Vector3 lastPointer);

/// The two object-ball guide lines: Line3 from the object ball along its path, Line2 along the
/// tangent from the ghost ball, on the side away from the incoming cue ball.
struct GuideLines {
    engine::Vector3 objectStart, objectEnd;    // "Line3"
    engine::Vector3 tangentStart, tangentEnd;  // "Line2"
};

/// `cueBall` is the cue ball at guide depth, `ghost` the ghost ball's centre, `object` the ball hit.
GuideLines guideLines(engine::Vector3 cueBall, engine::Vector3 ghost, engine::Vector3 object, int cueAim);

/// Whether the shooter may touch ball n first once the groups are assigned.
bool firstBallAllowed(int ballNumber, bool shooterOwnsSolids);

/// The ball number in a tag "BallN", or -1 when the tag is not an object ball's.
int ballNumberFromTag(const std::string& tag);

}  // namespace pool::game
