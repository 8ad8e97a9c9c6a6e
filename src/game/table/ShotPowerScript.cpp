/*
 * Turns a drag into a strike. A press records where the finger and the table cue are, update moves
 * the handle by the finger's travel since then, and the release converts the handle's height into
 * steps for the cue controller. After the release deactivateDone stops the dragging at once, while
 * mouseDown stays set for another half second.
 */
#include "game/table/ShotPowerScript.h"

#include "game/net/MatchEvents.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "game/table/PointerInput.h"
#include "platform/engine/render/SpriteRenderer.h"

#include <cmath>

namespace pool::game {

using namespace engine;

namespace {

/// `from` moved towards `to` by at most `maxDistance`.
Vector3 moveTowards(Vector3 from, Vector3 to, float maxDistance) {
    Vector3 d = to - from;
    float length = d.magnitude();
    // A target within reach is returned exactly, and the tiny-length test keeps the division below
    // away from zero.
    if (length <= maxDistance || length < 1e-6f) return to;
    return from + d / length * maxDistance;
}

bool hasTheTurn(const CueController* cue) { return cue && cue->isServer; }

}  // namespace

void ShotPowerScript::start() {
    if (GameObject* white = find("WhiteBall")) cueScript = white->getComponent<CueController>();
    if (cue) initialPos = cue->transform().position();
    if (mainObject && !anim) anim = mainObject->getComponent<Animator>();
    // Colouring comes before the copy, so the initColor that putEverythingBack restores is the
    // grey of an unpulled handle. It needs initialPos, set above.
    setIndicatorColor();
    if (shotColorIndicator) initColor = shotColorIndicator->color;
    if (anim) anim->play(GameManager::Instance().roomOwner ? "MakeVisible" : "ShotPowerAnimation");
}

float ShotPowerScript::fingerWorldY() const {
    // Without input the press height comes back, so update sees no travel and the handle stays at
    // its start.
    if (!pointerState(engine()).present) return initYPos;
    return pointerWorldPoint(engine()).y;
}

float ShotPowerScript::handleY() const { return cue ? cue->transform().position().y : initialPos.y; }

void ShotPowerScript::onPointerDown(const PointerEvent&) {
    mouseDown = true;
    initYPos = fingerWorldY();
    deactivateDone = false;
    // Both ends of the draw-back are fixed at the press. Measuring from the cue's current place
    // would add the pull again every frame.
    if (cueMain) initMainCuePos = cueMain->transform().position();
    if (cueMainMoveTo) initMainCouPositionDetector = cueMainMoveTo->transform().position();
    if (GameObject* hand = GameManager::Instance().ballHand) hand->setActive(false);
}

void ShotPowerScript::update() {
    if (!mouseDown || deactivateDone || !hasTheTurn(cueScript) || !cue || !posEnd) return;
    const float y = initialPos.y + (fingerWorldY() - initYPos);
    const float handle = clampHandleY(y, initialPos.y, posEnd->transform().position().y);
    Vector3 at = cue->transform().position();
    cue->transform().setPosition({at.x, handle, at.z});
    if (cueMain) {
        // The cue moves half as far as the handle: a pull of 2 units draws it back 1, and never
        // beyond the draw-back point.
        const Vector3 drawn = moveTowards(initMainCuePos, initMainCouPositionDetector, (initialPos.y - handle) * 0.5f);
        cueMain->transform().setPosition(drawn);
        raiseMatchEvent(MatchEvent::CuePosition, drawn);
    }
    setIndicatorColor();
}

void ShotPowerScript::onPointerUp(const PointerEvent&) {
    invoke(&ShotPowerScript::deactivate, 0.5f);
    deactivateDone = true;
    // No strike happens when the timer is stopped or the turn is gone. After a press mouseDown is
    // still true here, because deactivate is delayed, so resetCue does restore everything.
    if (GameManager::Instance().stopTimer || !hasTheTurn(cueScript)) {
        resetCue();
        return;
    }
    const float endY = posEnd ? posEnd->transform().position().y : initialPos.y;
    // The pull must be read before putEverythingBack lifts the handle, or it would be zero.
    cueScript->steps = stepsFromPull(handleY(), initialPos.y, endY);
    if (cueScript->steps >= 1) {
        if (anim) anim->play("ShotPowerAnimation");
        cueScript->shouldShot = true;
        if (cueMain) cueMain->setActive(false);
    }
    putEverythingBack();
}

void ShotPowerScript::putEverythingBack() {
    if (cue) {
        Vector3 at = cue->transform().position();
        cue->transform().setPosition({at.x, initialPos.y, at.z});
    }
    if (cueMain) cueMain->transform().setPosition(initMainCuePos);
    if (shotColorIndicator) shotColorIndicator->color = initColor;
}

void ShotPowerScript::resetCue() {
    if (mouseDown) putEverythingBack();
}

void ShotPowerScript::setIndicatorColor() {
    if (!shotColorIndicator) return;
    const float g = indicatorGrey(handleY(), initialPos.y);
    shotColorIndicator->color = {g, g, g, shotColorIndicator->color.a};
}

}  // namespace pool::game
