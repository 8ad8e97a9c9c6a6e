#pragma once
// The shot a computer player chooses for the player on turn, from the balls on the table and the
// state of the match: which balls it may hit first, whether a pocket must be called, the break.

#include "game/ai/PlayerShot.h"
#include "game/ai/ShotPlanner.h"

#include <optional>

namespace pool::engine {
class Random;
}

namespace pool::game {

/// Aim, power, pocket and sometimes spin for the player on turn; nothing when there is no
/// cue ball. `shotIndex` counts the player's shots (every fourth gets a little draw).
std::optional<PlayerShot> choosePlayerShot(const PlannerSkill& skill, engine::Random& random, int shotIndex);

}  // namespace pool::game
