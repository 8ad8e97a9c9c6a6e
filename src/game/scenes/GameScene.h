#pragma once
// "GameScene": the table of the chosen table number with its cushions and pockets, the balls,
// the cue and its guide, the power slider, the spin selector, the hand marker, the break area,
// the tray and the rail for potted balls, and the match screen around them.

#include "game/scenes/GameSceneScreen.h"

#include <string_view>

namespace pool::engine {
class Scene;
class SceneManager;
}  // namespace pool::engine

namespace pool::game {

inline constexpr std::string_view kGameScene = "GameScene";

/// Creates every object of the match scene with its components and scene values; returns the
/// match screen it made around the table.
GameSceneScreen buildGameScene(engine::Scene& scene);
/// Registers the builder under kGameScene.
void registerGameScene(engine::SceneManager& scenes);

}  // namespace pool::game
