/*
 * Forwards static calls to the PhysicsWorld found in the given engine. Each call looks the world
 * up afresh through worldOf, so nothing is cached between calls, and a lookup that finds none logs
 * an error and leaves the call with a neutral result.
 */
#include "Physics.h"

#include "PhysicsWorld.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace pool::engine {

namespace {

PhysicsWorld* worldOf(Engine& engine) {
    PhysicsWorld* world = engine.system<PhysicsWorld>();
    if (!world) log::error("the engine has no PhysicsWorld; add it with engine.addSystem<PhysicsWorld>()");
    return world;
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(Engine& engine, Vector3 origin, Vector3 direction,
                                           float maxDistance, LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* world = worldOf(engine);
    return world ? world->raycast(origin, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::optional<RaycastHit> Physics::sphereCast(Engine& engine, Vector3 origin, float radius, Vector3 direction,
                                              float maxDistance, LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* world = worldOf(engine);
    return world ? world->sphereCast(origin, radius, direction, maxDistance, mask, triggers) : std::nullopt;
}

void Physics::ignoreLayerCollision(Engine& engine, int layerA, int layerB, bool ignore) {
    // Without a world the setting is dropped, not kept for a world added later.
    if (PhysicsWorld* world = worldOf(engine)) world->ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(Engine& engine, int layerA, int layerB) {
    PhysicsWorld* world = worldOf(engine);
    // No world reads as false, the same answer as for two layers that do collide.
    return world && world->isLayerCollisionIgnored(layerA, layerB);
}

}  // namespace pool::engine
