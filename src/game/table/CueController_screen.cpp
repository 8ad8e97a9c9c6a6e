// CueController: what goes to the match screen. The screen controller of the scene draws it;
// the observer (the scenario runner, the demo) hears of it too.
#include "game/table/CueController.h"

#include "game/screens/GameControllerScript.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "game/state/GameManager.h"
#include "game/table/MatchObserver.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

using namespace engine;

void CueController::screenMessage(const std::string& text) {
    if (observer) observer->onMessage(text);
    if (gameControllerScript) gameControllerScript->showMessage(text);
    log::debug("match message: {}", text);
}

void CueController::restartClock(int currentTimer, bool showMessage) {
    if (gameControllerScript) {
        gameControllerScript->resetTimers(currentTimer, showMessage);
        return;
    }
    // Without a match screen nobody else restarts the clock, and a stopped clock blocks the strike.
    if (!gameControllerScript) GameManager::Instance().stopTimer = false;
}

void CueController::stopClockSound() {
    if (gameControllerScript) gameControllerScript->stopSound();
}

void CueController::showBanner(bool lost) {
    resultShown_ = true;
    if (!youWonMessage) return;
    if (auto* banner = youWonMessage->getComponent<YouWinMessageChangeSprite>()) {
        banner->show(lost);
        return;
    }
    log::error("CueController: the result banner has no YouWinMessageChangeSprite; it stays hidden");
}

}  // namespace pool::game
