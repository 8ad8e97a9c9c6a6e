#pragma once
// Guard against a fast ball passing through a thin thing between two physics steps: when a step
// moved it farther than its own size, sweep the way it came and stop it at what it met.

#include "platform/engine/core/Component.h"
#include "platform/engine/physics/LayerMask.h"

#include <string>

namespace pool::engine {
class Collider;
class Rigidbody;
}  // namespace pool::engine

namespace pool::game {

class DontGoThroughtThings : public engine::Component {
public:
    engine::LayerMask layerMask = engine::LayerMask::everything();
    float skinWidth = 0.1f;
    float minimumExtent = 0, partialExtent = 0, sqrMinimumExtent = 0;
    engine::Vector3 previousPosition;
    engine::Rigidbody* myRigidbody = nullptr;
    engine::Collider* myCollider = nullptr;
    float radius = 0;
    std::string TAG;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace pool::game
