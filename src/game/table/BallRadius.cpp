/*
 * Measures a ball from its collider, giving the cue and the ghost-ball ring one shared size
 * source.
 */
#include "game/table/BallRadius.h"

#include "platform/engine/physics/SphereCollider.h"

namespace pool::game {

float colliderRadius(const engine::GameObject& ball) {
    auto* sphere = ball.getComponent<engine::SphereCollider>();
    return sphere ? sphere->radius() * ball.transform().lossyScale().x : 0.0f;
}

}  // namespace pool::game
