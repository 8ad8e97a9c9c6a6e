#pragma once
// The pointer's world point tested against the physics colliders: a ray straight into the table
// (the camera looks along +z), so a press reaches the collider drawn under it.

#include "platform/engine/input/PointerHitTester.h"

namespace pool::engine {

class Engine;

class PhysicsPointerHitTester : public PointerHitTester {
  public:
    explicit PhysicsPointerHitTester(Engine& engine) : engine_(&engine) {}
    /// The nearest collider's object along the view ray through the point, or null.
    GameObject* objectAt(Vector3 worldPoint) override;

  private:
    Engine* engine_;
};

}  // namespace pool::engine
