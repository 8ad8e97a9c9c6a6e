// CueController: the rotation cycle, the guide lines and the cue ball in hand.
#include "game/table/CueController.h"

#include "game/net/MatchEvents.h"
#include "game/rules/BallInHand.h"
#include "game/state/GameManager.h"
#include "game/table/AimMath.h"
#include "game/table/ShotPowerScript.h"
#include "platform/engine/core/Engine.h"
#include "game/table/PointerInput.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/LineRenderer.h"

namespace pool::game {

using namespace engine;

namespace {

// Turns the cue from pointer drags, draws the aiming guide and lets the cue ball be dragged while
// it is in hand. A rotation cycle reads the drag, waits briefly, applies and sends the turn, then
// redraws the guide from the new aim. The guide's results outlive the drawing: endPosition and
// ballCollideFirst are read again when the shot is struck. Dragging sets movingWhiteBall, which
// keeps the rotation cycle from turning the cue until the pointer is released.
constexpr float kAimCastLength = 15.0f;

Vector3 atGuideDepth(Vector3 p) { return {p.x, p.y, kGuideDepth}; }

}  // namespace

// canCheckAnotherCueRotation is false for as long as a cycle runs, and both ways out set it back
// to true.
Routine CueController::rotationCycle() {
    canCheckAnotherCueRotation = false;
    if (movingWhiteBall || ballsInMovement || !isServer || !cue) {
        canCheckAnotherCueRotation = true;
        co_return;
    }
    float ang = 0;
    const Vector3 startEuler = cue->transform().eulerAngles();
    Vector3 working = startEuler;
    const bool sliderHeld = ShotPowerIndicator && ShotPowerIndicator->mouseDown;
    // The angle stays 0 while the power slider is held, so pulling for power does not also turn
    // the cue.
    if (sliderHeld || !displayTouched || isFirstTouch)
        isFirstTouch = false;
    else
        ang = turnFromPointer();
    co_await WaitForSeconds(0.01f);
    // The touch, the cue and the turn are tested again because they can change during the wait. An
    // unchanged rotation is not sent.
    if (displayTouched && cue) {
        working.z += ang;
        cue->transform().setEulerAngles(working);
        if (isServer && !GameManager::Instance().offlineMode && !(working == startEuler)) sendCueRotation();
    }
    canCheckAnotherCueRotation = true;
    drawTargetLines();
}

void CueController::sendCueRotation() {
    if (cue) raiseMatchEvent(MatchEvent::CueRotation, cue->transform().rotation());
}

// Measures the turn against touchMousePos, the point of the previous call, so that point may be
// replaced only after the angle is computed. Without a pointer it returns 0 and keeps the old
// point.
float CueController::turnFromPointer() {
    const PointerState pointer = pointerState(engine());
    if (!pointer.present) return 0;
    const Vector3 p = pointerWorldPoint(engine());
    float ang = cueTurnFromDrag(pointer.axisX, pointer.axisY, p, transform().position(), touchMousePos);
    touchMousePos = p;
    return ang;
}

float CueController::AngleBetweenThreePoints(Vector3 pointA, Vector3 pointB, Vector3 pointC) const {
    return angleBetweenThreePoints(pointA, pointB, pointC);
}

void CueController::drawTargetLines() {
    if (ballsInMovement || !posDetector || !lineRenderer) return;
    const Vector3 ball = transform().position();
    const Vector3 u = aimDirection();
    lineRenderer->setPosition(0, atGuideDepth(ball));
    ray = {ball, u};
    // The cast sphere has the ball's radius, so the hit distance gives where the ball's centre
    // stops, not where the surfaces meet. From x = 1 along +x, a hit at distance 4 puts the circle
    // at x = 5.
    hitInfo = Physics::sphereCast(engine(), ray.origin, radius, ray.direction, kAimCastLength, layerMask,
                                  QueryTriggers::Ignore);
    if (!hitInfo) return;
    endPosition = atGuideDepth(ray.origin + u * hitInfo->distance);
    if (circle) circle->transform().setPosition(endPosition);
    lineRenderer->setPosition(1, endPosition);
    const int n = ballNumberFromTag(hitInfo->gameObject().tag());
    // A tag without a ball number of at least 1 is handled as a cushion.
    if (n < 1) {
        hideGuideForCushion();
        return;
    }
    if (GameManager::Instance().playersHaveTypes && !shooterMayHit(n)) {
        hideGuideForWrongBall();
        return;
    }
    drawLine(atGuideDepth(ball));
}

// ownSolids describes this device's player. On the watching device the shooter holds the other
// group, so ownSolids = true there tests the ball against stripes.
bool CueController::shooterMayHit(int ballNumber) const {
    const bool ownSolids = GameManager::Instance().ownSolids;
    return firstBallAllowed(ballNumber, isServer ? ownSolids : !ownSolids);
}

void CueController::hideGuideForCushion() {
    if (wrongBall) wrongBall->setActive(false);
    setOutlineVisible(true);
    // With this false, strike() leaves the cue ball off the struck layer and no first-contact
    // correction runs.
    ballCollideFirst = false;
    setLineEnabled(lineRenderer2, false);
    setLineEnabled(lineRenderer3, false);
}

void CueController::hideGuideForWrongBall() {
    if (wrongBall) wrongBall->setActive(true);
    setOutlineVisible(false);
    ballCollideFirst = false;
    setLineEnabled(lineRenderer2, false);
    setLineEnabled(lineRenderer3, false);
}

// Needs the hitInfo and endPosition that drawTargetLines has just set; hitInfo is read here
// without a test.
void CueController::drawLine(Vector3 linePos) {
    if (wrongBall) wrongBall->setActive(false);
    setOutlineVisible(true);
    const GuideLines g = guideLines(linePos, endPosition, hitInfo->gameObject().transform().position(),
                                    GameManager::Instance().cueAim);
    if (lineRenderer3) {
        lineRenderer3->setPosition(0, g.objectStart);
        lineRenderer3->setPosition(1, g.objectEnd);
    }
    if (lineRenderer2) {
        lineRenderer2->setPosition(0, g.tangentStart);
        lineRenderer2->setPosition(1, g.tangentEnd);
    }
    // Set even when the target lines are switched off, because the strike depends on it and not
    // only the drawing.
    ballCollideFirst = true;
    if (GameManager::Instance().showTargetLines) {
        setLineEnabled(lineRenderer2, true);
        setLineEnabled(lineRenderer3, true);
    }
}

void CueController::onPointerDown(const PointerEvent&) {
    GameManager& gm = GameManager::Instance();
    if (!gm.hasCueInHand) return;
    if (ballHand) ballHand->setActive(false);
    HideAllControllers();
    movingWhiteBall = true;
    if (gm.ballsStriked) {
        raiseMatchEvent(MatchEvent::DragAfterBreak, 1);
        return;
    }
    if (whiteBallLimits) whiteBallLimits->setActive(true);
    raiseMatchEvent(MatchEvent::DragBeforeBreak, 1);
}

void CueController::onPointerDrag(const PointerEvent& event) {
    if (!GameManager::Instance().hasCueInHand || !isServer) return;
    dragCueBall(event.worldPosition);
}

// A point too close to another ball is dropped: the cue ball stays at its last accepted place and
// nothing is sent. Otherwise the clamped position is sent, not the raw pointer position, so both
// devices place the ball alike.
void CueController::dragCueBall(Vector3 worldPoint) {
    const GameManager& gm = GameManager::Instance();
    std::vector<Vector3> others;
    for (std::size_t i = 1; i < gm.balls.size(); ++i)
        if (gm.balls[i]) others.push_back(gm.balls[i]->transform().position());
    if (tooCloseToAnyBall(worldPoint, others)) return;
    const Vector3 p = clampToPlacementArea(worldPoint, gm.ballsStriked);
    const Vector3 at{p.x, p.y, transform().position().z};
    if (myRigidbody)
        myRigidbody->setPosition(at);
    else
        transform().setPosition(at);
    raiseMatchEvent(MatchEvent::CueBallMoved, at);
}

// hasCueInHand stays true, so the ball can be picked up again until strike() clears it.
void CueController::onPointerUp(const PointerEvent&) {
    if (!GameManager::Instance().hasCueInHand) return;
    movingWhiteBall = false;
    ShowAllControllers();
    if (whiteBallLimits) whiteBallLimits->setActive(false);
    raiseMatchEvent(MatchEvent::DragEnded, 1);
}

}  // namespace pool::game
