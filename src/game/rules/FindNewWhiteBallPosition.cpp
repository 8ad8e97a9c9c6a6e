/*
 * Searches for a free spot over several frames, with the physics triggers as the overlap test.
 * findNewPosition() stops the cue ball and puts this probe on the centre spot; update() then moves
 * it 0.1 per frame while the trigger callbacks keep triggerCollides set, and finally hands the
 * spot to the cue ball.
 */
#include "game/rules/FindNewWhiteBallPosition.h"

#include "game/rules/BallInHand.h"
#include "game/rules/LockZPosition.h"
#include "game/state/GameManager.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace pool::game {

using namespace engine;

namespace {

Rigidbody* cueBallBody() {
    GameObject* white = GameManager::Instance().whiteBall;
    return white ? white->getComponent<Rigidbody>() : nullptr;
}

}  // namespace

void FindNewWhiteBallPosition::findNewPosition() {
    if (Rigidbody* body = cueBallBody()) {
        body->setVelocity({});
        body->setAngularVelocity({});
        // Potting lifts all constraints so the ball can fall; this holds it in the table plane
        // again.
        body->setConstraints(RigidbodyConstraints::FreezePositionZ);
    }
    newPos = kCentreSpot;
    transform().setPosition(newPos);
    findNew = true;
}

void FindNewWhiteBallPosition::update() {
    if (!findNew) return;
    if (triggerCollides) {
        newPos.x -= 0.1f;
        transform().setPosition(newPos);
        return;
    }
    findNew = false;
    GameObject* white = GameManager::Instance().whiteBall;
    if (!white) return;
    white->setActive(true);
    white->transform().setPosition(newPos);
    // Cleared when the ball was potted. Left false, atRest() would report true even for a rolling
    // cue ball, and its contacts would not be judged.
    if (auto* ball = white->getComponent<LockZPosition>()) ball->ballActive = true;
    if (ballHand) {
        Vector3 hand = ballHand->transform().position();
        ballHand->transform().setPosition({newPos.x, newPos.y, hand.z});
    }
}

void FindNewWhiteBallPosition::onTriggerEnter(Collider& other) {
    if (other.gameObject().tag().find("Ball") != std::string::npos) triggerCollides = true;
}

void FindNewWhiteBallPosition::onTriggerExit(Collider& other) {
    if (other.gameObject().tag().find("Ball") != std::string::npos) triggerCollides = false;
}

}  // namespace pool::game
