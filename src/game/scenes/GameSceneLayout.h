#pragma once
// The table geometry of "GameScene", in one place: the scene builder places every object from
// these values. World units; x right, y up the screen, z into the table (balls at -0.24).

#include "game/rules/BallInHand.h"
#include "platform/engine/core/Vector3.h"

#include <array>

namespace pool::game::layout {

using engine::Vector3;

/// Ball size: a 57 mm ball is 0.36 across (one unit is 0.159 m).
inline constexpr float kBallRadius = 0.18f;
inline constexpr float kBallDiameter = 2 * kBallRadius;
inline constexpr float kBallDepth = -0.24f;
inline constexpr float kGuideDepth = -3.0f;

/// The cushions' inner faces: the cue ball's centre limits of ball in hand plus one radius.
inline constexpr float kCushionLeft = kPlacementMinX - kBallRadius;
inline constexpr float kCushionRight = kPlacementMaxXAfterBreak + kBallRadius;
inline constexpr float kCushionBottom = kPlacementMinY - kBallRadius;
inline constexpr float kCushionTop = kPlacementMaxY + kBallRadius;
inline constexpr float kTableCentreX = (kCushionLeft + kCushionRight) / 2;
inline constexpr float kTableCentreY = (kCushionBottom + kCushionTop) / 2;

/// Pocket k (1..6) at index k-1: top left, top middle, top right, bottom left, bottom middle,
/// bottom right. The trigger of pocket k is tagged "Pot" + k and its call button has potNumber k.
inline constexpr std::array<Vector3, 6> kPockets{{
    {kCushionLeft - 0.06f, kCushionTop + 0.06f, kBallDepth},
    {kTableCentreX, kCushionTop + 0.14f, kBallDepth},
    {kCushionRight + 0.06f, kCushionTop + 0.06f, kBallDepth},
    {kCushionLeft - 0.06f, kCushionBottom - 0.06f, kBallDepth},
    {kTableCentreX, kCushionBottom - 0.14f, kBallDepth},
    {kCushionRight + 0.06f, kCushionBottom - 0.06f, kBallDepth},
}};
/// A ball drops when its centre is over a pocket's opening: this near the pocket's centre. Every
/// point of the ball-in-hand areas lies farther out (0.32 from a middle pocket, 0.34 from a
/// corner), so a placed cue ball stands on the cloth.
inline constexpr float kPocketOpeningRadius = 0.3f;
/// The pocket's trigger touches a ball's collider exactly when the ball's centre is over the
/// opening.
inline constexpr float kPocketTriggerRadius = kPocketOpeningRadius - kBallRadius;
/// Gap in the cushions at a corner pocket (along each rail) and at a middle pocket.
inline constexpr float kCornerMouth = 0.55f;
inline constexpr float kMiddleMouth = 0.45f;

/// The rack's apex (the object-ball template) on the foot spot, a quarter from the right end.
inline constexpr Vector3 kRackApex{kCushionRight - (kCushionRight - kCushionLeft) / 4, kCentreSpot.y, kBallDepth};
/// The cue ball at the start, on the break spot.
inline constexpr Vector3 kCueBallStart = kBreakSpot;

/// Where potted balls enter the rail beside the table.
inline constexpr Vector3 kRailEntry{5.61f, 1.317f, 5.45f};

/// Camera: the width of the world kept visible on any screen.
inline constexpr float kWidthToBeSeen = 14.2f;

}  // namespace pool::game::layout
