#pragma once
// One shot as a player makes it: the aim as a cue angle in degrees (the direction the cue ball
// travels, 0 along +x) or a point to aim at, the slider's pull 0..1, the spin marker's offset, a
// pocket to call, and where to put the cue ball first when it is in hand.

#include "platform/engine/core/Vector3.h"

#include <optional>

namespace pool::game {

struct PlayerShot {
    std::optional<float> angle;
    std::optional<engine::Vector3> aimAt;
    float power = 0.5f;
    engine::Vector3 spin;
    std::optional<int> callPocket;                // 1..6
    std::optional<engine::Vector3> placeCueBall;  // drag the cue ball there first (ball in hand)
};

}  // namespace pool::game
