/*
 * Plays one side of an offline match from update(). Each frame it first runs a pending step of the
 * current shot; only with none left, on its turn and with the table ready, does it time its pause,
 * choose a shot and queue it.
 */
#include "game/ai/ComputerOpponent.h"

#include "game/ai/ShotChoice.h"
#include "game/state/GameManager.h"
#include "game/table/CueController.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/input/InputSystem.h"

namespace pool::game {

using namespace engine;

void ComputerOpponent::start() {
    if (GameObject* white = find("WhiteBall")) cue_ = white->getComponent<CueController>();
    if (!cue_) {
        log::error("ComputerOpponent: the match scene has no cue controller; the computer will not play");
        setEnabled(false);
        return;
    }
    performer_.emplace(*this, *cue_);
    performer_->onError = [this](const std::string& problem) {
        log::error("ComputerOpponent: {}; the computer stops playing", problem);
        setEnabled(false);
    };
    log::info("the computer plays player {} at level {}", player, level);
}

bool ComputerOpponent::onTurn() const {
    const GameManager& gm = GameManager::Instance();
    return gm.offlineMode && gm.offlinePlayerTurn == player && !gm.iWon && !gm.iLost;
}

void ComputerOpponent::update() {
    if (!performer_) return;
    // The pointer stays held while steps remain, even if the turn has already passed, so device
    // input cannot mix with the queued events.
    holdDevicePointer(onTurn() || performer_->busy());
    if (performer_->step()) return;
    if (!onTurn() || !ShotPerformer::readyToShoot(*cue_)) {
        readySince_ = -1;
        return;
    }
    if (readySince_ < 0) readySince_ = time().time();
    if (time().time() - readySince_ < thinkSeconds) return;
    // Cleared before choosing, so that when no shot is found the full pause runs again before the
    // next try.
    readySince_ = -1;
    std::optional<PlayerShot> shot = choosePlayerShot(skillOfLevel(level), engine().random(), shotsPlayed_);
    if (!shot) return;
    performer_->perform(*shot);
    ++shotsPlayed_;
}

void ComputerOpponent::holdDevicePointer(bool held) {
    if (held == holding_) return;
    holding_ = held;
    if (auto* input = engine().system<InputSystem>()) input->setDevicePointerHeld(held);
}

// Once disabled, update() can no longer release the pointer, so it is given back here.
void ComputerOpponent::onDisable() { holdDevicePointer(false); }

void ComputerOpponent::onDestroy() { holdDevicePointer(false); }

}  // namespace pool::game
