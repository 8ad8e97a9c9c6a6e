/*
 * Finds the tray once in start() and keeps the pointer, so that moveOthersAfterPot() only forwards
 * the call, or logs when no tray was found.
 */
#include "game/rules/BallUIController.h"

#include "game/rules/PotedBallsGUIController.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

void BallUIController::start() {
    if (engine::GameObject* tray = find("PotedBallsGUI")) cont = tray->getComponent<PotedBallsGUIController>();
}

void BallUIController::moveOthersAfterPot() {
    if (!cont) {
        log::warn("BallUIController: no tray to close ranks");
        return;
    }
    cont->moveOtherBalls();
}

}  // namespace pool::game
