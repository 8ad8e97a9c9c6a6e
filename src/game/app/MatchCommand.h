#pragma once
// The match from the command line: `pool --headless --scenario FILE` plays a scenario's shots,
// `pool --demo` plays an offline match by itself, and plain `pool` opens the match offline.

#include "game/app/Scenario.h"

#include <cstdint>
#include <optional>
#include <ostream>

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// The game state of a new offline match at table `table`: two players on this device.
void prepareOfflineMatch(int table);
/// Adds the physics, registers "GameScene" and the stand-in for "Menu" (which starts a new
/// offline match until the main menu exists).
void registerMatchScenes(engine::Engine& engine);
/// Plays the scenario in a headless engine and prints its report lines; returns the exit code.
int playScenario(const Scenario& scenario, std::ostream& out);
/// Plays a whole offline match by itself in `engine` (set up for drawing or headless) until the
/// banner (or `frameLimit` frames, for a screenshot of the demo), printing the report lines;
/// returns the exit code.
int playDemo(engine::Engine& engine, std::optional<std::uint32_t> seed, std::ostream& out,
             std::optional<int> frameLimit = std::nullopt);

}  // namespace pool::game
