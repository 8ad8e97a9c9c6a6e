#pragma once
// The small pictures of the match scene that the asset library does not draw: the power slider,
// the spin selector, the hand marker, the wrong-ball marker, the rail groove, the tray icons and
// the group banner.

#include "platform/engine/core/Image.h"

namespace pool::game::pictures {

/// The slider's track: a dark rounded bar, taller than wide.
engine::Image sliderTrack();
/// The slider's handle: a light grip.
engine::Image sliderHandle();
/// A white rounded bar whose tint shows the pull.
engine::Image powerIndicator();
/// The cue ball seen face on, for the spin selector.
engine::Image spinBall();
/// A red dot: where the tip meets the ball.
engine::Image spinMarker();
/// An open hand over the cue ball.
engine::Image handMarker();
/// A red ring with a cross: that ball may not be hit first.
engine::Image wrongBallMarker();
/// The groove that potted balls roll along.
engine::Image railGroove();
/// A flat icon of ball `number` for the tray.
engine::Image ballIcon(int number);
/// The group banner: a dark panel with three balls of the group (solids or stripes) and, when
/// given, a label picture beside them.
engine::Image groupBanner(bool solids, const engine::Image* label);
/// A plain white square, tinted by its renderer.
engine::Image whiteSquare();

}  // namespace pool::game::pictures
