#pragma once
// What the players without a person (the demos, --press) do with the screen: a finger's press on
// an element, through the same input path as a person's, and whether an element is on screen.

namespace pool::engine {
class Engine;
class GameObject;
}  // namespace pool::engine

namespace pool::game {

/// Presses the middle of the element as a finger would; false without an input system.
bool pressOnScreen(engine::Engine& engine, const engine::GameObject& element);

/// Active and drawn at its full size: no show or hide animation is scaling it or a parent.
bool shownWhole(const engine::GameObject& element);

/// While a full-screen ad covers the game: presses its close control once it shows, as a person
/// would, and answers true so the caller waits; false when no ad is shown.
bool closeShownAd(engine::Engine& engine);

}  // namespace pool::game
