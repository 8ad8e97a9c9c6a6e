#include "PhysicsPointerHitTester.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace pool::engine {

namespace {
// In front of everything the camera shows, and long enough to pass behind the table.
constexpr float kRayStartDepth = -100.0f;
constexpr float kRayLength = 200.0f;
}  // namespace

GameObject* PhysicsPointerHitTester::objectAt(Vector3 worldPoint) {
    Vector3 origin{worldPoint.x, worldPoint.y, kRayStartDepth};
    auto hit = Physics::raycast(*engine_, origin, Vector3::forward(), kRayLength);
    return hit && hit->collider ? &hit->collider->gameObject() : nullptr;
}

}  // namespace pool::engine
