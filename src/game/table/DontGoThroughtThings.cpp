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
    // A move much longer than the speed allows is a placement by the game (the cue ball back
    // on a spot, a ball to the rail), not a step through something.
    const float stepReach = myRigidbody->velocity().magnitude() * time().fixedDeltaTime() * 2 + radius;
    if (m.sqrMagnitude() > sqrMinimumExtent && m.sqrMagnitude() <= stepReach * stepReach) {
        const float length = m.magnitude();
        auto hit = Physics::sphereCast(engine(), previousPosition, radius, m / length, length, layerMask,
                                       QueryTriggers::Ignore);
        if (hit && hit->collider && hit->gameObject().tag() != TAG && !hit->collider->isTrigger())
            myRigidbody->setPosition(previousPosition + m / length * hit->distance);
    }
    previousPosition = myRigidbody->position();
}

}  // namespace pool::game
