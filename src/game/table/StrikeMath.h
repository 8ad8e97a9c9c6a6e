#pragma once
// The numbers of a strike: power from the slider's pull, the impulse, the spin point, and the
// abbreviated prize text.

#include "platform/engine/core/Vector3.h"

#include <string>

namespace pool::game {

/// Largest distance of the spin marker from the centre of the spin picture.
inline constexpr float kSpinRadius = 1.65f;
/// Largest strength of a shot.
inline constexpr int kMaxSteps = 50;

/// Strength 0..50 from the handle's pull (handle y against rest y and the far end's y).
int stepsFromPull(float handleY, float restY, float endY);

/// The handle's y for a finger at fingerY, kept between the rest y (top) and the far end (bottom).
float clampHandleY(float y, float restY, float endY);

/// Grey level 0..1 of the power indicator for a handle at handleY.
float indicatorGrey(float handleY, float restY);

/// Impulse per step of strength for a cue of the given power statistic.
float impulsePerStep(int cuePower);

/// The spin marker's point p kept on or inside the circle of kSpinRadius around centre.
engine::Vector3 clampSpinPoint(engine::Vector3 p, engine::Vector3 centre);

/// Strike-point offset from the cue ball's centre for a small-marker displacement d.
engine::Vector3 spinOffset(engine::Vector3 markerDisplacement);

/// A spin offset, whose side part is given for a shot along +x, for a shot along `direction` (a
/// unit vector in the table plane): the side part turns with the shot so that right english is
/// right of the shooter whatever the aim; the depth part (top and back spin) stays.
engine::Vector3 spinOffsetAlong(engine::Vector3 offset, engine::Vector3 direction);

/// A coin amount in the short form: 500, 2k, 2.5k, 5M, 2.5M.
std::string shortCoinText(long long amount);

}  // namespace pool::game
