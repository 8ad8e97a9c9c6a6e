/*
 * Start fills only the references the scene left empty, and a touch then marks the spin picture as
 * shown and plays the two opening animations.
 */
#include "game/table/CueSpinShow.h"

#include "game/table/CueController.h"
#include "platform/engine/anim/Animator.h"

namespace pool::game {

using namespace engine;

void CueSpinShow::start() {
    if (bigCueSpin && !anim) anim = bigCueSpin->getComponent<Animator>();
    if (blackRect && !anim2) anim2 = blackRect->getComponent<Animator>();
    if (!cueControllerScript)
        if (GameObject* white = find("WhiteBall")) cueControllerScript = white->getComponent<CueController>();
}

void CueSpinShow::onPointerDown(const PointerEvent&) {
    CueController* cue = cueControllerScript;
    if (!cue || !cue->isServer || cue->shotMyTurnDone) return;
    // The flag is set whether or not either animator was found.
    cue->spinShowed = true;
    if (anim) anim->play("CueSpinFade");
    if (anim2) anim2->play("ChangeAlpha");
}

}  // namespace pool::game
