#pragma once
// Finds the scene object under a world point: the colliders of the physics, or, until a scene
// provides that, the sprites (see SpriteHitTester in render/).

#include "platform/engine/core/Vector3.h"

namespace pool::engine {

class GameObject;

class PointerHitTester {
  public:
    virtual ~PointerHitTester() = default;
    /// The top-most object at that point (x, y in world units; z is ignored), or null.
    virtual GameObject* objectAt(Vector3 worldPoint) = 0;
};

}  // namespace pool::engine
