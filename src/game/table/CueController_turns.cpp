// CueController: whose turn it is, the pocket call and the application's pause.
#include "game/table/CueController.h"

#include "game/net/MatchEvents.h"
#include "game/rules/RefereeRules.h"
#include "game/rules/ShotRecord.h"
#include "game/i18n/Language.h"
#include "game/screens/CallPocketButtonController.h"
#include "game/screens/OfflinePlayers.h"
#include "game/state/GameManager.h"
#include "game/state/StaticStrings.h"
#include "game/table/MatchObserver.h"
#include "game/table/SpinController.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/render/SpriteRenderer.h"

#include <algorithm>

namespace pool::game {

using namespace engine;

void CueController::resetTurnRecord() {
    GameManager& gm = GameManager::Instance();
    if (cueSpinObject)
        if (auto* spin = cueSpinObject->getComponent<SpinController>()) spin->resetPositions();
    ballsInMovement = false;
    resetShotRecord(gm);
}

void CueController::showControllersSoon() { invoke(&CueController::ShowAllControllers, 0.25f); }

// The watcher hides the cue's picture while the other's shot runs; whoever is on turn next sees it.
void CueController::showCuePicture() {
    if (cue)
        if (auto* picture = cue->getComponentInChildren<SpriteRenderer>(true)) picture->setEnabled(true);
}

// Runs as a coroutine because the player may have to name a pocket before the strike. It prepares
// the turn, then polls gm.calledPocket every 0.2 s and brings in the controllers and the slider
// only once that flag is true.
Routine CueController::setMyTurn(bool showTurnMessage) {
    GameManager& gm = GameManager::Instance();
    playGameSound(0);
    changeCueImage(gm.cueIndex);
    hidePocketButtons();
    // Online, 1 stands for this device's player and setOpponentTurn passes 2; offline the number
    // is gm.offlinePlayerTurn. The restart comes before the wait for a pocket call, not after it.
    restartClock(1, showTurnMessage);
    const std::string keptMessage = gm.faultMessage;  // the hand-off still reads it
    resetTurnRecord();
    gm.faultMessage = keptMessage;
    isServer = true;
    canShowControllers = true;
    showCuePicture();
    hideCalledPockets();
    // True by default, so a turn that needs no call passes the wait loop at once.
    gm.calledPocket = true;
    if (pocketCallRequired(gm)) {
        gm.calledPocket = false;
        canShowControllers = false;
        callPocket();
    }
    // Told before the wait, so the observer hears of the turn while the pocket is still uncalled.
    reportTurn();
    while (!gm.calledPocket) co_await WaitForSeconds(0.2f);
    canShowControllers = true;
    // Checked after the wait, since the match may have ended while the coroutine slept.
    if (!matchOver()) {
        showControllersSoon();
        makeSliderVisible();
    }
}

void CueController::setOpponentTurn() {
    GameManager& gm = GameManager::Instance();
    // The opponent's index may lie past the pictures loaded here; it then falls back to the last
    // one: with 5 textures, index 7 becomes 4.
    changeCueImage(std::min(gm.opponentCueIndex, static_cast<int>(cueTextures.size()) - 1));
    hidePocketButtons();
    canShowControllers = true;
    hideCalledPockets();
    // Only these two flags are cleared, not the whole shot record as in resetTurnRecord.
    gm.noTypesPotedSolid = false;
    gm.noTypesPotedStriped = false;
    if (cueSpinObject)
        if (auto* spin = cueSpinObject->getComponent<SpinController>()) spin->resetPositions();
    ballsInMovement = false;
    showCuePicture();
    showControllersSoon();
    // Must come before reportTurn, which through shooterNumber names the other player only when
    // this is false.
    isServer = false;
    replay.clear();
    hideSlider();
    restartClock(2, true);
    reportTurn();
}

void CueController::setTurnOffline(bool showTurnMessage) {
    GameManager& gm = GameManager::Instance();
    // The shot is judged first, because the branches below depend on gm.wasFault.
    checkShot();
    playGameSound(0);
    hidePocketButtons();
    if (gm.wasFault) {
        // The text is built before passTurnOffline, while gm.offlinePlayerTurn still names the
        // player who fouled. The clock below is restarted after it, for the player who comes to
        // the table.
        if (!gm.faultMessage.empty())
            screenMessage(offlineFoulMessage(gm.faultMessage, gm.offlinePlayerTurn, isArabic(engine())));
        passTurnOffline(gm);
        if (!matchOver()) {
            restartClock(gm.offlinePlayerTurn, showTurnMessage);
            showCueBallInHand();
            gm.hasCueInHand = true;
        }
    } else if (!matchOver()) {
        restartClock(gm.offlinePlayerTurn, false);
    }
    // Waits until the branches above have read the fault flag and message of the finished shot.
    resetTurnRecord();
    isServer = true;
    canShowControllers = true;
    hideCalledPockets();
    gm.calledPocket = true;
    if (!matchOver()) {
        showControllersSoon();
        makeSliderVisible();
        reportTurn();
    }
}

// Tells the other device how the shot ended. Without a fault it goes on watching; with one, the
// foul text, if any, goes out ahead of the turn itself.
void CueController::showLines() {
    GameManager& gm = GameManager::Instance();
    const Vector3 cueAt = cue ? cue->transform().position() : Vector3{};
    if (!gm.wasFault) {
        raiseMatchEvent(MatchEvent::KeepWatching, cueAt);
    } else {
        if (!gm.faultMessage.empty()) {
            screenMessage(gm.faultMessage);
            raiseMatchEvent(MatchEvent::FoulMessage, gm.faultMessage);
        }
        raiseMatchEvent(MatchEvent::YourTurn, cueAt);
    }
    gm.faultMessage.clear();
}

void CueController::callPocket() {
    screenMessage(std::string(StaticStrings::callPocket));
    showPocketButtons(callPocketsButtons);
}

void CueController::hidePocketButtons() {
    for (GameObject* button : callPocketsButtons)
        if (button) button->setActive(false);
}

void CueController::hideCalledPockets() {
    for (GameObject* marker : calledPockets)
        if (marker) marker->setActive(false);
}

void CueController::onApplicationPause(bool paused) {
    raiseMatchEventNow(paused ? MatchEvent::Paused : MatchEvent::Resumed, 1);
}

int CueController::shooterNumber() const {
    const GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return gm.offlinePlayerTurn;
    // Players are numbered 1 and 2, so 3 minus one gives the other: with localPlayer 2, the
    // opponent is 1.
    return isServer ? localPlayer : 3 - localPlayer;
}

// Reads isServer and hasCueInHand as they stand, so callers set both beforehand.
void CueController::reportTurn() {
    if (observer) observer->onTurn(shooterNumber(), GameManager::Instance().hasCueInHand);
}

}  // namespace pool::game
