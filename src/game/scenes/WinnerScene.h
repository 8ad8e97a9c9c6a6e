#pragma once
// "WinnerScene": the end of an online match. The two players with the winner marked, the prize,
// the rematch, chat and menu controls, the phrase dialog and the two speech bubbles.

#include <string_view>

namespace pool::engine {
class Scene;
class SceneManager;
}  // namespace pool::engine

namespace pool::game {

inline constexpr std::string_view kWinnerSceneName = "WinnerScene";

/// Creates every object of the winner screen with its components and scene values.
void buildWinnerScene(engine::Scene& scene);
/// Registers the builder under kWinnerSceneName.
void registerWinnerScene(engine::SceneManager& scenes);

}  // namespace pool::game
