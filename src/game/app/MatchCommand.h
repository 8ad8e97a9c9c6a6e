#pragma once
// The match from the command line: `pool --headless --scenario FILE` plays a scenario's shots,
// `pool --demo` plays an offline match by itself (or player 1 against the computer with
// `--vs-computer`), and plain `pool` opens the match offline.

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
/// Plays the scenario in a headless engine and prints its report lines to `out` (a refusal found
/// once the rack stands goes to `err`); returns the exit code.
int playScenario(const Scenario& scenario, std::ostream& out, std::ostream& err);
/// The state of a new offline match at table `table` against the computer at `computerLevel`
/// (0: two players on this device).
void prepareComputerMatch(int table, int computerLevel);

/// How the demo plays.
struct DemoSettings {
    std::optional<std::uint32_t> seed;  // of the rack and of the players' errors
    std::optional<int> frameLimit;      // stop after this many frames (a screenshot of the demo)
    int computerLevel = 0;              // 1 to 3: the computer plays player 2, the demo player player 1
    int demoLevel = 0;                  // the demo player's skill: 0 exact, else as the computer's levels
};
struct DemoResult {
    int exitCode = 0;
    int winner = 0;  // 1 or 2 once the banner is up
};
/// Plays a whole offline match by itself in `engine` (set up for drawing or headless) until the
/// banner, printing the report lines.
DemoResult playDemo(engine::Engine& engine, const DemoSettings& settings, std::ostream& out);

}  // namespace pool::game
