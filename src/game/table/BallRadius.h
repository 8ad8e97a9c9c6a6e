#pragma once
// The world radius of a ball: its sphere collider's radius times its scale along x.

#include "platform/engine/core/GameObject.h"

namespace pool::game {

/// Sphere-collider radius of `ball` times its scale along x; 0 when it has no sphere collider.
float colliderRadius(const engine::GameObject& ball);

}  // namespace pool::game
