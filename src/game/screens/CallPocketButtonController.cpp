/*
 * Keeps the called pocket in step between the game state, the table's marker and the other device.
 * A touch runs choosePocket(), which records the number, raises the marker and takes down every
 * button, while showPocketButtons() brings them back for a later call.
 */
#include "game/screens/CallPocketButtonController.h"

#include "game/net/MatchEvents.h"
#include "game/rules/RefereeRules.h"
#include "game/state/GameManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/SpriteRenderer.h"

namespace pool::game {

using namespace engine;

void CallPocketButtonController::start() {
    // The buttons are shown all at once, so every one of them is active here.
    auto found = scene().findAllWithTag(kCallPocketTag);
    // An empty search keeps whatever list the component already had.
    if (!found.empty()) callPockets = std::move(found);
}

void CallPocketButtonController::onPointerDown(const PointerEvent&) {
    choosePocket();
}

void CallPocketButtonController::choosePocket() {
    GameManager& gm = GameManager::Instance();
    gm.calledPocketID = potNumber;
    gm.calledPocket = true;
    if (calledPocket) {
        calledPocket->setActive(true);
    } else {
        log::warn("pocket call: button {} has no marker", potNumber);
    }
    // The show animation brings the buttons back next time.
    for (GameObject* button : callPockets) {
        if (!button) continue;
        // The picture is left fully transparent so that the button does not flash at full opacity
        // when it is next activated, before its animation runs.
        if (auto* picture = button->getComponent<SpriteRenderer>())
            picture->color = Color::white().withAlpha(0);
        button->setActive(false);
    }
    // The event counts pockets from 0 while the game state keeps 1 to 6, so button 3 stores 3 and
    // sends 2.
    raiseMatchEvent(MatchEvent::PocketCalled, potNumber - 1);
}

void showPocketButtons(std::span<engine::GameObject* const> buttons) {
    for (engine::GameObject* button : buttons) {
        if (!button) continue;
        button->setActive(true);
        if (auto* anim = button->getComponent<engine::Animator>()) anim->play("CallPocketShowAnimation");
    }
}

bool pocketCallRequired(const GameManagerData& state) {
    return state.callPocketAll ||
           (state.callPocketBlack && groupCleared(state.ownSolids, state.solidPoted, state.stripedPoted));
}

}  // namespace pool::game
