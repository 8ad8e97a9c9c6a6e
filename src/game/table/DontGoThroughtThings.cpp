#include "game/table/DontGoThroughtThings.h"

#include "game/table/BallRadius.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>

namespace pool::game {

using namespace engine;

void DontGoThroughtThings::start() {
    myRigidbody = getComponent<Rigidbody>();
    myCollider = getComponent<Collider>();
    radius = colliderRadius(gameObject());
    previousPosition = myRigidbody ? myRigidbody->position() : transform().position();
    // A sphere's three half-sizes are its radius.
    minimumExtent = radius;
    partialExtent = minimumExtent * (1 - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
    TAG = gameObject().tag();
}

void DontGoThroughtThings::fixedUpdate() {
    if (!myRigidbody) return;
    const Vector3 m = myRigidbody->position() - previousPosition;
    if (m.sqrMagnitude() > sqrMinimumExtent) {
        const float length = m.magnitude();
        auto hit = Physics::sphereCast(engine(), previousPosition, radius, m / length, length, layerMask,
                                       QueryTriggers::Ignore);
        if (hit && hit->collider && hit->gameObject().tag() != TAG && !hit->collider->isTrigger())
            myRigidbody->setPosition(previousPosition + m / length * hit->distance);
    }
    previousPosition = myRigidbody->position();
}

}  // namespace pool::game
