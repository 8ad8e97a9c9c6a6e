/*
 * Turns a drag on the large picture into the cue's trickShotAdd. A press records where both
 * markers stand; while the pointer is held, update passes its world point to moveMarkerTo, which
 * clamps it, moves both markers, sends the small one's position as a match event and sets the
 * spin. Spin is measured from the resting position that start stores, so start has to run before a
 * drag or a reset.
 */
#include "game/table/SpinController.h"

#include "game/net/MatchEvents.h"
#include "game/table/CueController.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Engine.h"
#include "game/table/PointerInput.h"
#include "platform/engine/physics/BoxCollider.h"

namespace pool::game {

using namespace engine;

void SpinController::start() {
    if (!anim) anim = getComponent<Animator>();
    if (blackRect) {
        if (!anim2) anim2 = blackRect->getComponent<Animator>();
        if (!rectCollider) rectCollider = blackRect->getComponent<BoxCollider>();
    }
    if (circle2) initialPosStart = circle2->transform().localPosition();
    if (circle1) localPosInit = circle1->transform().localPosition();
    cueController();
}

CueController* SpinController::cueController() {
    if (!cueControllerScript)
        if (GameObject* white = find("WhiteBall")) cueControllerScript = white->getComponent<CueController>();
    return cueControllerScript;
}

void SpinController::onPointerDown(const PointerEvent&) {
    CueController* cue = cueController();
    if (!cue || !cue->isServer || !circle1 || !circle2) return;
    if (!firstTouchDone) {
        initialPos = circle1->transform().position();
        initialPosCircle2 = circle2->transform().localPosition();
        firstTouchDone = true;
    }
    // Nothing in this class clears fT, so the clamp's centre is taken at the first press only.
    // Taking it at later presses would shift the circle to wherever the marker was left.
    if (!fT) {
        centerStart = circle1->transform().position();
        fT = true;
    }
    mouseDown = true;
}

void SpinController::update() {
    if (!mouseDown || !pointerState(engine()).held || !circle1) return;
    Vector3 p = pointerWorldPoint(engine());
    // Keeps the marker's own depth, so the pointer moves it only in x and y.
    p.z = circle1->transform().position().z;
    moveMarkerTo(p);
}

void SpinController::moveMarkerTo(Vector3 p) {
    if (!circle1 || !circle2) return;
    p = clampSpinPoint(p, centerStart);
    circle1->transform().setPosition(p);
    const Vector3 moved = p - initialPos;
    // The small marker starts from its position at the press, so a later drag adds to the earlier
    // one. From rest, a move of 1 in x gives a trickShotAdd y of -0.05.
    circle2->transform().setLocalPosition(initialPosCircle2 + Vector3{moved.x, moved.y, 0});
    raiseMatchEvent(MatchEvent::SpinMarker, circle2->transform().localPosition());
    if (CueController* cue = cueController())
        cue->trickShotAdd = spinOffset(circle2->transform().localPosition() - initialPosStart);
}

void SpinController::onPointerUp(const PointerEvent&) { hideController(); }

void SpinController::hideController() {
    CueController* cue = cueController();
    if (!cue || !cue->spinShowed) return;
    mouseDown = false;
    // Makes the next press record fresh starting positions for both markers.
    firstTouchDone = false;
    cue->spinShowed = false;
    if (anim) anim->play("CueSpinFadeOut");
    if (anim2) anim2->play("ChangeAlphaBackwards");
    if (rectCollider) rectCollider->setEnabled(false);
}

void SpinController::resetPositions() {
    if (circle1) circle1->transform().setLocalPosition(localPosInit);
    if (circle2) circle2->transform().setLocalPosition(initialPosStart);
    if (CueController* cue = cueController()) cue->trickShotAdd = {};
}

// Moves the markers only; trickShotAdd keeps its value.
void SpinController::changePositionOpponent(Vector3 pos) {
    if (circle1) circle1->transform().setLocalPosition(pos);
    if (circle2) circle2->transform().setLocalPosition(pos);
}

}  // namespace pool::game
