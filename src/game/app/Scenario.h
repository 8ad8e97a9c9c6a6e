#pragma once
// A scenario for the headless runner: the table, where the balls stand, the match state, and the
// shots to play as a player would (aim, pull of the slider, spin, pocket call).

#include "game/ai/PlayerShot.h"
#include "game/scenes/GameSceneLayout.h"
#include "platform/engine/core/Vector3.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pool::game {

/// Where a ball starts: on the table at a point, already potted, or (absent) where the rack put it.
struct ScenarioBall {
    bool given = false;
    bool potted = false;
    engine::Vector3 position;
};

/// One shot, as a player makes it.
using ScenarioShot = PlayerShot;

/// The match state the scenario starts from; fields left out keep the start of a match.
struct ScenarioState {
    std::optional<bool> ballsStriked, playersHaveTypes, offlinePlayer1OwnSolid, hasCueInHand;
    std::optional<int> offlinePlayerTurn;
};

struct Scenario {
    int table = 0;
    std::optional<std::uint32_t> seed;
    std::array<ScenarioBall, 16> balls;  // index 0 the cue ball
    ScenarioState state;
    std::vector<ScenarioShot> shots;
    float secondsPerShot = 60;  // a shot that has not come to rest by then ends the run
};

/// Nearer than this, two balls' centres overlap (a hair under a diameter, for balls given touching).
inline constexpr float kOverlapDistance = layout::kBallDiameter - 0.001f;

/// A parsed scenario, or the reason it was refused (naming the field).
struct ScenarioParse {
    std::optional<Scenario> scenario;
    std::string error;
};

ScenarioParse parseScenario(const std::string& jsonText);
ScenarioParse loadScenarioFile(const std::string& path);

}  // namespace pool::game
