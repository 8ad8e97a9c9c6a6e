#pragma once
// The queries and layer settings of the engine's PhysicsWorld, reached through the engine, so that
// game code reads like `Physics::sphereCast(engine(), origin, radius, direction, 15, layerMask)`.
// Without a PhysicsWorld in the engine every query logs an error and finds nothing.

#include "LayerMask.h"
#include "RaycastHit.h"
#include "platform/engine/core/Vector3.h"

#include <limits>
#include <optional>

namespace pool::engine {

class Engine;

struct Physics {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static std::optional<RaycastHit> raycast(Engine& engine, Vector3 origin, Vector3 direction,
                                             float maxDistance = kInfinity,
                                             LayerMask mask = LayerMask::everything(),
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static std::optional<RaycastHit> sphereCast(Engine& engine, Vector3 origin, float radius,
                                                Vector3 direction, float maxDistance = kInfinity,
                                                LayerMask mask = LayerMask::everything(),
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static void ignoreLayerCollision(Engine& engine, int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(Engine& engine, int layerA, int layerB);
};

}  // namespace pool::engine
