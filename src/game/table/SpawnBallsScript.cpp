/*
 * Sets up the sixteen balls at match start, then runs the end of each shot and the sending of ball
 * states. The vectors balls, rigidbodies and enabledScripts share one index: 0 is the cue ball and
 * k is object ball k. The room owner chooses the rack, lays it and sends it out, while the other
 * device creates hidden balls and waits for the positions. From then on fixedUpdate sends states
 * while the balls move, and update watches for rest, with one path for the watching device and one
 * for the shooter.
 */
#include "game/table/SpawnBallsScript.h"

#include "game/net/MatchEvents.h"
#include "game/rules/LockZPosition.h"
#include "game/state/GameManager.h"
#include "game/table/BallRadius.h"
#include "game/table/CueController.h"
#include "game/table/MatchObserver.h"
#include "game/table/RackLayout.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/BallRenderer.h"

namespace pool::game {

using namespace engine;

void SpawnBallsScript::start() {
    if (auto* app = engine().system<Application>()) app->setScreenSleep(false);
    if (!ballTemplate || !cueBallObject) {
        log::error("SpawnBallsScript: the ball template or the cue ball is missing; no rack");
        return;
    }
    // The cue ball must come first: takeCueBall assigns the three vectors afresh, so calling it
    // after makeObjectBalls would drop the object balls and shift every index.
    takeCueBall();
    makeObjectBalls();
    GameManager& gm = GameManager::Instance();
    gm.balls = balls;
    if (!gm.roomOwner) startRoutine(placeRackWhenItArrives());
}

Routine SpawnBallsScript::placeRackWhenItArrives() {
    co_await WaitUntil([] { return GameManager::Instance().receivedInitPositions; });
    placeReceivedRack();
}

void SpawnBallsScript::takeCueBall() {
    cueBallObject->setTag("WhiteBall");
    balls = {cueBallObject};
    rigidbodies = {cueBallObject->getComponent<Rigidbody>()};
    enabledScripts = {cueBallObject->getComponent<LockZPosition>()};
    cueControllerScript = cueBallObject->getComponent<CueController>();
    GameManager::Instance().whiteBall = cueBallObject;
    if (rigidbodies[0]) rigidbodies[0]->setMaxAngularVelocity(kBallMaxAngularVelocity);
}

void SpawnBallsScript::makeObjectBalls() {
    GameManager& gm = GameManager::Instance();
    const float diameter = 2 * colliderRadius(*ballTemplate);
    const Vector3 apex = ballTemplate->transform().position();
    // The slots are drawn from the engine's random source, only on the device that racks.
    std::array<RackSlot, 15> slots{};
    if (gm.roomOwner) slots = chooseRackSlots(engine().random());
    std::vector<Vector3> rack(15);
    for (int k = 1; k <= 15; ++k) {
        GameObject& ball = scene().instantiate(*ballTemplate, apex);
        ball.setActive(true);
        // With fewer than fifteen textures the remaining balls keep the picture they were cloned
        // with.
        if (k - 1 < static_cast<int>(texturesArray.size()))
            if (auto* picture = ball.getComponent<BallRenderer>()) picture->picture = texturesArray[k - 1];
        ball.setTag("Ball" + std::to_string(k));
        ball.setName("Ball" + std::to_string(k));
        auto* body = ball.getComponent<Rigidbody>();
        balls.push_back(&ball);
        rigidbodies.push_back(body);
        // A missing component is stored as null rather than skipped, so that the three vectors
        // stay in step; their readers test for null.
        enabledScripts.push_back(ball.getComponent<LockZPosition>());
        if (body) body->setMaxAngularVelocity(kBallMaxAngularVelocity);
        // On the joining device the ball stays hidden at the apex until placeReceivedRack moves
        // and shows it.
        if (!gm.roomOwner) {
            ball.setActive(false);
            continue;
        }
        rack[k - 1] = rackSlotPosition(slots[k - 1], apex, diameter);
        ball.transform().setPosition(rack[k - 1]);
    }
    // The template itself lies at the apex, so it is hidden once the fifteen copies exist.
    ballTemplate->setActive(false);
    if (gm.roomOwner && !gm.offlineMode) raiseMatchEvent(MatchEvent::Rack, rack);
    if (gm.roomOwner && cueControllerScript) cueControllerScript->rackLaid();
}

void SpawnBallsScript::placeReceivedRack() {
    const GameManager& gm = GameManager::Instance();
    // The loop below reads fifteen entries, so a shorter array is refused as a whole instead of
    // laying part of a rack.
    if (!gm.initPositions || gm.initPositions->size() < 15) {
        log::error("SpawnBallsScript: the room owner's rack has not arrived; the balls stay hidden");
        return;
    }
    for (int i = 0; i < 15; ++i) {
        // The received array holds object balls only, so entry 0 belongs to ball 1 and the cue
        // ball is left alone.
        balls[i + 1]->transform().setPosition((*gm.initPositions)[i]);
        balls[i + 1]->setActive(true);
    }
    if (cueControllerScript) cueControllerScript->rackLaid();
}

// A null entry counts as resting, so a ball without the script cannot hold up the end of a shot.
bool SpawnBallsScript::allBallsAtRest() const {
    for (LockZPosition* ball : enabledScripts)
        if (ball && !ball->atRest()) return false;
    return true;
}

BallStates SpawnBallsScript::ballStates() const {
    BallStates states;
    // Each ball takes three consecutive entries, so ball i starts at 3 * i: the velocity of ball 2
    // is entry 7, and sixteen balls give 48 entries.
    states.reserve(rigidbodies.size() * 3);
    for (Rigidbody* body : rigidbodies) {
        // Zero vectors stand in for a missing body so that the entries of later balls keep their
        // places.
        states.push_back(body ? body->position() : Vector3{});
        states.push_back(body ? body->velocity() : Vector3{});
        states.push_back(body ? body->angularVelocity() : Vector3{});
    }
    return states;
}

void SpawnBallsScript::sendData() {
    BallStates states = ballStates();
    if (!GameManager::Instance().offlineMode) raiseMatchEvent(MatchEvent::BallStates, std::move(states));
}

void SpawnBallsScript::fixedUpdate() {
    CueController* cue = cueControllerScript;
    if (!cue || !cue->ballsInMovement) return;
    if (sender.step(cue->canRun, cue->isServer)) sendData();
}

void SpawnBallsScript::update() {
    if (!cueControllerScript) return;
    // The counter runs 0 to 9, so the shooter's check happens on every tenth frame, while the
    // watcher's runs each frame.
    updateCount = (updateCount + 1) % 10;
    endOfReplayOnWatcher();
    if (updateCount == 0) endOfShotOnShooter();
}

// The other device reports the end of its replay once every ball rests there (online only).
void SpawnBallsScript::endOfReplayOnWatcher() {
    CueController& cue = *cueControllerScript;
    if (cue.isServer || !cue.opponentShotStart) return;
    ++updatesCount;
    // Rest counts from the eleventh frame after the shot starts, so balls that have not begun to
    // move are not taken for a finished replay.
    if (!allBallsAtRest() || updatesCount <= 10) return;
    cue.opponentShotStart = false;
    raiseMatchEvent(MatchEvent::BallsStopped);
    updatesCount = 0;
    cue.isServer = false;
}

void SpawnBallsScript::endOfShotOnShooter() {
    CueController& cue = *cueControllerScript;
    const bool offline = GameManager::Instance().offlineMode;
    // Online, the shooter also waits for the other device to report that its balls have stopped;
    // offline there is nobody to wait for.
    if (!cue.dataSent || (!offline && !cue.opponentBallsStoped) || !allBallsAtRest()) return;
    cue.ballsInMovement = false;
    cue.canRun = false;
    sender.afterHandOff();
    // Clearing this flag makes the steps here run once per shot, since the check above needs it
    // set.
    cue.dataSent = false;
    if (cue.cue && balls[0]) {
        Vector3 at = cue.cue->transform().position();
        Vector3 ball = balls[0]->transform().position();
        // The cue follows the ball in x and y but keeps its own depth.
        cue.cue->transform().setPosition({ball.x, ball.y, at.z});
    }
    cue.shotMyTurnDone = false;
    if (offline) {
        cue.setTurnOffline(true);
        return;
    }
    if (cue.observer) cue.observer->onRest();
    cue.invoke(&CueController::showLines, 0.1f);
    raiseMatchEvent(MatchEvent::FinalBallStates, ballStates());
}

}  // namespace pool::game
