#pragma once
// "RenderTest": a scene that shows what the engine draws — a table, a rack of numbered and striped
// balls turned every which way, the cue, guide lines and a ghost ball, a header with clocks and
// names (one in Arabic presentation forms), a speech bubble and a button.

#include <string_view>

namespace pool::engine {
class SceneManager;
}

namespace pool::game {

inline constexpr std::string_view kRenderTestScene = "RenderTest";

/// Registers the scene under kRenderTestScene.
void registerRenderTestScene(engine::SceneManager& scenes);

}  // namespace pool::game
