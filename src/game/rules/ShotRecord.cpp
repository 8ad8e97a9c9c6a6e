/*
 * Keeps the running record of one shot in the shared GameManagerData. Contacts and pots set flags
 * and counters while the balls move; at rest shotFacts copies them out for the referee, and
 * recordVerdict writes the decision back. The foul travels as text in faultMessage and is turned
 * into a Foul again by foulFromText. During a shot the flags are raised and not lowered, so
 * resetShotRecord has to run before the next one.
 */
#include "game/rules/ShotRecord.h"

#include "game/rules/FoulTexts.h"

#include <algorithm>

namespace pool::game {

bool recordFirstContact(GameManagerData& gm, int ballNumber) {
    // Later contacts leave here, so a second ball cannot add or replace a foul.
    if (gm.firstBallTouched) return false;
    gm.firstBallTouched = true;
    const Foul foul = firstContactFoul(ballNumber, gm.playersHaveTypes, gm.ownSolids, gm.solidPoted, gm.stripedPoted);
    if (foul != Foul::None) {
        gm.wasFault = true;
        gm.faultMessage = foulText(foul);
    }
    return true;
}

void recordCushionContact(GameManagerData& gm, const std::string& ballTag, bool isCueBall) {
    // A cushion touched before the first contact adds nothing here, but an object ball's tag is
    // still remembered below.
    if (gm.firstBallTouched) ++gm.ballTouchedBand;
    if (isCueBall) return;
    auto& tags = gm.ballTouchBeforeStrike;
    if (std::find(tags.begin(), tags.end(), ballTag) == tags.end()) tags.push_back(ballTag);
}

PotContext potContext(const GameManagerData& gm, int ballNumber, bool shooting, bool firstBallPot,
                      const std::string& pocketTag) {
    PotContext p;
    p.ball = ballNumber;
    p.shooting = shooting;
    p.firstBallPot = firstBallPot;
    p.playersHaveTypes = gm.playersHaveTypes;
    p.ownSolids = gm.ownSolids;
    p.solidPoted = gm.solidPoted;
    p.stripedPoted = gm.stripedPoted;
    p.callPocketBlack = gm.callPocketBlack;
    p.callPocketAll = gm.callPocketAll;
    p.inCalledPocket = pocketTag == "Pot" + std::to_string(gm.calledPocketID);
    return p;
}

void recordPot(GameManagerData& gm, const PotEffects& e) {
    // A pot counts like a cushion contact, whatever its other effects are.
    ++gm.ballTouchedBand;
    if (e.openTableSolid) gm.noTypesPotedSolid = true;
    if (e.openTableStriped) gm.noTypesPotedStriped = true;
    if (e.validPot) gm.validPot = true;
    if (e.won) gm.iWon = true;
    if (e.lost) gm.iLost = true;
    if (e.countSolid) ++gm.solidPoted;
    if (e.countStriped) ++gm.stripedPoted;
}

void recordCueBallPot(GameManagerData& gm) {
    ++gm.ballTouchedBand;
    gm.wasFault = true;
    gm.faultMessage = foulText(Foul::PotedCueBall);
}

ShotFacts shotFacts(const GameManagerData& gm) {
    ShotFacts s;
    s.iWon = gm.iWon;
    s.iLost = gm.iLost;
    s.wasFault = gm.wasFault;
    s.foul = foulFromText(gm.faultMessage);
    s.ballsStriked = gm.ballsStriked;
    s.validPot = gm.validPot;
    s.firstBallTouched = gm.firstBallTouched;
    s.ballTouchedBand = gm.ballTouchedBand;
    s.cushionBallsOnBreak = static_cast<int>(gm.ballTouchBeforeStrike.size());
    return s;
}

void recordVerdict(GameManagerData& gm, const Verdict& v) {
    if (v.ending != MatchEnding::None) {
        // Lost overrides a win flag raised earlier in the shot; on an ending the rest of the
        // record stays untouched.
        if (v.ending == MatchEnding::Lost) gm.iWon = false;
        return;
    }
    gm.wasFault = v.wasFault;
    // A message the referee does not know (none today) is kept as it was.
    if (v.foul != Foul::None) gm.faultMessage = foulText(v.foul);
    // resetShotRecord does not empty this list, so it is done here.
    if (v.invalidBreak) gm.ballTouchBeforeStrike.clear();
    gm.ballsStriked = true;
}

GroupChoice assignGroupsOffline(GameManagerData& gm, GroupChoice choice) {
    if (choice == GroupChoice::None) return choice;
    gm.playersHaveTypes = true;
    const bool solids = choice == GroupChoice::Solids;
    // Player 2 taking solids gives false == true, so player 1 has stripes; player 2 taking stripes
    // gives false == false, so player 1 has solids.
    gm.offlinePlayer1OwnSolid = (gm.offlinePlayerTurn == 1) == solids;
    gm.ownSolids = solids;
    return choice;
}

void passTurnOffline(GameManagerData& gm) {
    if (gm.offlinePlayerTurn == 1) {
        gm.ownSolids = !gm.offlinePlayer1OwnSolid;
        gm.offlinePlayerTurn = 2;
    } else {
        gm.ownSolids = gm.offlinePlayer1OwnSolid;
        gm.offlinePlayerTurn = 1;
    }
}

void resetShotRecord(GameManagerData& gm) {
    // Groups, potted counts, iWon, iLost and ballsStriked outlive the shot and are left alone.
    gm.noTypesPotedSolid = false;
    gm.noTypesPotedStriped = false;
    gm.firstBallTouched = false;
    gm.wasFault = false;
    gm.validPot = false;
    gm.ballTouchedBand = 0;
    gm.faultMessage.clear();
}

}  // namespace pool::game
