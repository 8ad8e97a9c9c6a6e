// CueController: the start of an online match. Both devices load the match scene; the room's
// creator racks and the joiner lays the creator's rack. Only once the room service has heard from
// both (MatchStarted) is the stake taken and the break given: an opponent who is gone before that
// costs nobody anything, and nobody is left alone at a table that never starts.
#include "game/table/CueController.h"

#include "game/i18n/Language.h"
#include "game/net/MatchRoom.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "game/state/GameManager.h"
#include "game/table/MatchObserver.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace pool::game {

using namespace engine;

namespace {

constexpr std::string_view kOpponentCannotPlay = "Your opponent can't play right now";
constexpr std::string_view kOpponentCannotPlay_Arabic = "لا يستطيع خصمك اللعب الآن";
// As long as the match-making screen shows the same notice before it closes.
constexpr float kCannotPlaySeconds = 5;

}  // namespace

void CueController::rackLaid() {
    if (GameManager::Instance().offlineMode) return;
    log::info("match: the rack is laid; waiting for the opponent's table");
    if (!reportMatchLoaded()) log::warn("match: not in a room; the match cannot start");
}

void CueController::beginMatch() {
    if (matchBegun_ || cannotPlayShown_) return;
    matchBegun_ = true;
    GameManager& gm = GameManager::Instance();
    if (!gm.offlineMode) {
        log::info("match: both tables are ready; the match begins");
        addCoins(-gm.payoutCoins);  // the stake
    }
    if (gm.roomOwner) {
        showCueBallInHand();
        gm.hasCueInHand = true;
        isServer = true;
        opponentBallsStoped = true;
        playGameSound(0);
    }
    playGameSound(1);
    if (observer && !gm.offlineMode) observer->onMatchBegun();
    reportTurn();
}

// The opponent may go while this scene loads, before its handler of the room was here to see it:
// the room's player list tells. (Without a room the service is gone: the login takes over.)
void CueController::watchForAnOpponentGoneBeforeTheStart() {
    const GameManager& gm = GameManager::Instance();
    if (matchBegun_ || cannotPlayShown_ || gm.offlineMode) return;
    if (aloneInTheRoom()) opponentCannotPlay();
}

void CueController::opponentCannotPlay() {
    if (matchBegun_ || cannotPlayShown_) return;
    log::info("match: the opponent left before the match began; no stake is taken");
    endBeforeTheStart(std::string(isArabic(engine()) ? kOpponentCannotPlay_Arabic : kOpponentCannotPlay));
}

void CueController::stakeRefused(const std::string& reason) {
    if (matchBegun_ || cannotPlayShown_) return;
    log::info("match: the stakes could not be taken: {}", reason);
    endBeforeTheStart(reason);
}

void CueController::endBeforeTheStart(const std::string& message) {
    cannotPlayShown_ = true;
    GameManager& gm = GameManager::Instance();
    HideAllControllers();
    gm.stopTimer = true;
    removeOnEventCall();
    leaveMatchRoom();
    screenMessage(message);
    if (observer) observer->onOpponentCannotPlay();
    invoke(&CueController::backToTheMenu, kCannotPlaySeconds);
}

void CueController::backToTheMenu() {
    setRoomBackgroundTimeout(0);
    clearRoomOwner();
    GameManager::Instance().resetAllData();
    engine().scenes().loadScene(kMenuScene);
}

}  // namespace pool::game
