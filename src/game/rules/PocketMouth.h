#pragma once
// Where the cushions open into the pockets. A ball whose centre has come past a cushion's face can
// only be inside a pocket's mouth; it cannot be played there, so at rest it drops into the pocket.

#include "platform/engine/core/Vector3.h"

namespace pool::engine {
class Collider;
class Scene;
}  // namespace pool::engine

namespace pool::game {

/// True when a ball centred at `centre` lies past the face of a cushion (inside a pocket's mouth).
bool pastCushionFace(engine::Vector3 centre);

/// The trigger of the pocket ("Pot1" to "Pot6") nearest to `at`, or null when the scene has none.
engine::Collider* nearestPocketTrigger(const engine::Scene& scene, engine::Vector3 at);

}  // namespace pool::game
