// CueController: the physics step — first-contact correction, the replay step, the strike.
#include "game/table/CueController.h"

#include "game/net/MatchEvents.h"
#include "game/state/GameManager.h"
#include "game/table/MatchObserver.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

#include <cmath>
#include <numbers>

namespace pool::game {

using namespace engine;

// Advances the shot by one physics step: it corrects the cue ball's first contact, plays back the
// other device's shot and starts a new shot once one is armed. The strike stores its start point,
// direction and predicted contact point, and the correction uses them in the following steps. The
// cue ball's layer links the two: the strike sets it when the guide showed a ball, and the
// correction resets it when done.
void CueController::fixedUpdate() {
    checkFirstCollision();
    shotOpponentTurn();
    if (strikeArmed()) strike();
}

void CueController::checkFirstCollision() {
    if (gameObject().layer() != kStruckCueBallLayer || !myRigidbody) return;
    const Vector3 now = myRigidbody->position();
    const float travelled = Vector3::distance(initShotPos, now);
    if (travelled <= 0) return;
    // Sweeps the whole way from the start point instead of the last step, so a contact that a fast
    // ball has already passed is still found. After 3 units of travel, a contact at 2.5 is
    // reported.
    auto hit = Physics::sphereCast(engine(), initShotPos, radius, shotDirection, travelled, layerMask,
                                   QueryTriggers::Ignore);
    // Triggers, such as pockets, and objects with the cue ball's own tag do not count; the layer
    // stays set and the next step tries again.
    if (!hit || !hit->collider || hit->collider->isTrigger() || hit->gameObject().tag() == gameObject().tag())
        return;
    // Moves the ball to the contact point the guide showed, keeping its current z, so the hit
    // starts from the aimed geometry.
    myRigidbody->setPosition({circleShotPos.x, circleShotPos.y, now.z});
    gameObject().setLayer(kBallLayer);
}

void CueController::shotOpponentTurn() {
    ShotReplay::Step step = replay.step(isServer);
    if (step.playStrikeSound && !audioSources.empty()) {
        Vector3 f = replay.strikeImpulse();
        // The volume grows with the impulse: (0.6, 0.3, 0) gives 0.9 / 1.8 = 0.5.
        audioSources.back()->setVolume((std::fabs(f.x) + std::fabs(f.y) + std::fabs(f.z)) / 1.8f);
        audioSources.back()->play();
        stopClockSound();
    }
    if (step.apply) applyBallStates(*step.apply);
}

bool CueController::strikeArmed() const {
    const GameManager& gm = GameManager::Instance();
    // A stopped clock blocks the shot. strike() stops the clock and clears shouldShot, so one
    // arming gives one shot.
    return gm.opponentActive && !gm.stopTimer && shouldShot && steps >= 1 && isServer && myRigidbody && posDetector;
}

void CueController::strike() {
    GameManager& gm = GameManager::Instance();
    shotMyTurnDone = true;
    for (GameObject* ball : gm.balls)
        if (auto* body = ball ? ball->getComponent<Rigidbody>() : nullptr) body->setMaxAngularVelocity(150);
    opponentBallsStoped = false;
    myRigidbody->setVelocity({});
    Vector3 u = (transform().position() - posDetector->transform().position()).normalized();
    // Dropping z keeps the impulse in the plane of the table.
    u.z = 0;
    // The spin point's side offset turns with the aim (given along +x), so english is the
    // shooter's left or right on every shot; the turned point is what the other device gets.
    const Vector3 q = myRigidbody->position() + spinOffsetAlong(trickShotAdd, u.normalized());
    const Vector3 force = u * static_cast<float>(steps) * impulsePerStep(gm.cuePower);
    if (ballCollideFirst) gameObject().setLayer(kStruckCueBallLayer);
    initShotPos = myRigidbody->position();
    circleShotPos = circle ? circle->transform().position() : endPosition;
    shotDirection = u;
    if (!audioSources.empty()) {
        audioSources.back()->setVolume((std::fabs(force.x) + std::fabs(force.y) + std::fabs(force.z)) / 1.8f);
        audioSources.back()->play();
    }
    stopClockSound();
    // Pushing at q instead of the centre is what gives the ball its spin.
    myRigidbody->addForceAtPosition(force, q, ForceMode::Impulse);
    ballsInMovement = true;
    gm.hasCueInHand = false;
    // The receiver accepts exactly two vectors and reads them in this order, force and then point.
    raiseMatchEvent(MatchEvent::Strike, std::vector<Vector3>{force, q});
    if (targetLine) targetLine->setActive(false);
    gm.stopTimer = true;
    dataSent = true;
    shouldShot = false;
    if (observer)
        observer->onStrike(steps, std::atan2(u.y, u.x) * 180 / std::numbers::pi_v<float>,
                           {-20 * trickShotAdd.y, -20 * trickShotAdd.z, 0});  // the marker's offset
}

}  // namespace pool::game
