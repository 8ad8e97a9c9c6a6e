/*
 * Creates the process-wide game state on first use and implements the operations on its fields.
 * Rule switches are derived from the table number and ownership is looked up in the quoted lists,
 * so neither follows a later change until asked again.
 */
#include "game/state/GameManager.h"

#include "game/state/QuotedIndexList.h"
#include "game/state/RuleSwitches.h"

namespace pool::game {

GameManager& GameManager::Instance() {
    // Never destroyed: components may still read it while the process shuts down.
    static GameManager* const instance = new GameManager();
    return *instance;
}

// Also clears offlineMode and computerLevel, so set these for an offline match after this call,
// not before.
void GameManagerData::resetAllData() {
    readyToAnimateCoins = false;
    opponentDisconnected = false;
    roomLinkResuming = false;
    opponentSeatHeld = false;
    stakeReturned = false;
    offlineMode = false;
    computerLevel = 0;
    stopTimer = false;
    ownSolids = false;
    playersHaveTypes = false;
    firstBallTouched = false;
    wasFault = false;
    validPot = false;
    hasCueInHand = false;
    ballsStriked = false;
    receivedInitPositions = false;
    solidPoted = 0;
    stripedPoted = 0;
    ballTouchedBand = 0;
    messageTime = 0.0f;
    offlinePlayer1OwnSolid = true;
    opponentActive = true;
    offlinePlayerTurn = 1;
    faultMessage.clear();
    ballTouchBeforeStrike = {};
}

// Per-shot flags such as wasFault and validPot keep their values here.
void GameManagerData::resetTurnVariables() {
    stopTimer = false;
}

// Table 2 gives guide lines and a called 8 only; table 7 gives no lines and every ball called.
void GameManagerData::applyRuleSwitches() {
    const RuleSwitches switches = ruleSwitchesForTable(tableNumber);
    showTargetLines = switches.showTargetLines;
    callPocketBlack = switches.callPocketBlack;
    callPocketAll = switches.callPocketAll;
}

bool GameManagerData::ownsChatPack(std::int32_t pack) const {
    return quotedIndexListContains(ownedChats, pack);
}

bool GameManagerData::ownsCue(std::int32_t cue) const {
    return quotedIndexListContains(ownedCues, cue);
}

}  // namespace pool::game
